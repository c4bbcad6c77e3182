#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string_view>

namespace tempest::net {

// Called again and again while a socket wait is under way (every few
// milliseconds), so a window can keep painting; it may throw to abort.
using WaitHook = std::function<void()>;

// One open connection. Every wait ends at its time-out.
class Transport {
public:
    virtual ~Transport() = default;
    // Sends everything; throws SocketError.
    virtual void Send(std::string_view bytes) = 0;
    // Up to `capacity` bytes, 0 when the peer has closed. Throws SocketError,
    // or Error("Read Timeout") when nothing arrives within `timeout`.
    virtual std::size_t Receive(char* buffer, std::size_t capacity, std::chrono::milliseconds timeout) = 0;
};

}  // namespace tempest::net
