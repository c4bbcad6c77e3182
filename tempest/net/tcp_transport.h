#pragma once

#include <chrono>
#include <string>

#include "net/transport.h"

namespace tempest::net {

// Waits on a socket for reading or writing until the deadline, calling the
// hook between short slices. False when the deadline passed.
bool WaitForSocket(int fd, bool forWriting, std::chrono::milliseconds timeout, const WaitHook& hook);

// A TCP connection over POSIX sockets. The name is resolved off the calling
// thread and each address tried in turn, all within the connect time-out;
// sends never raise SIGPIPE.
class TcpTransport : public Transport {
public:
    // Throws SocketError (10060 when no address answers within connectTimeout).
    TcpTransport(const std::string& host, int port, std::chrono::milliseconds connectTimeout, WaitHook hook);
    ~TcpTransport() override;
    TcpTransport(const TcpTransport&) = delete;
    TcpTransport& operator=(const TcpTransport&) = delete;

    void Send(std::string_view bytes) override;
    std::size_t Receive(char* buffer, std::size_t capacity, std::chrono::milliseconds timeout) override;

    int Descriptor() const { return fd_; }
    const WaitHook& Hook() const { return hook_; }

private:
    int fd_ = -1;
    WaitHook hook_;
};

}  // namespace tempest::net
