#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "net/tcp_transport.h"

namespace tempest::net {

// TLS over a TCP connection: the peer's certificate is checked against the
// system store (or caFile when given) and must name the host.
class TlsTransport : public Transport {
public:
    // Throws Error with OpenSSL's reason when the handshake or the check fails.
    TlsTransport(std::unique_ptr<TcpTransport> tcp, const std::string& host, const std::string& caFile,
                 std::chrono::milliseconds handshakeTimeout);
    ~TlsTransport() override;
    TlsTransport(const TlsTransport&) = delete;
    TlsTransport& operator=(const TlsTransport&) = delete;

    void Send(std::string_view bytes) override;
    std::size_t Receive(char* buffer, std::size_t capacity, std::chrono::milliseconds timeout) override;

private:
    struct State;
    std::unique_ptr<TcpTransport> tcp_;
    std::unique_ptr<State> state_;
};

}  // namespace tempest::net
