/*
 * Wraps a connected TcpTransport in an OpenSSL client session and runs every OpenSSL call through
 * Drive. Drive turns the non-blocking socket's want-read and want-write answers into WaitForSocket
 * waits, so the hook keeps running under TLS as it does over plain TCP. The constructor sets up
 * context and session, names and checks the host, and finishes the handshake before it returns.
 * Send and Receive reuse the same loop, and the OpenSSL handles live in State until the transport
 * is destroyed.
 */
#include "net/tls_transport.h"

#include <cerrno>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "net/socket_error.h"

namespace tempest::net {

namespace {

std::string Reason(const char* what) {
    // ERR_get_error takes the earliest queued error, and the rest of the queue is cleared so a
    // later failure cannot report a stale reason.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    std::string text = std::string("TLS: ") + what;
    if (code != 0) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        text += " (" + std::string(buffer) + ")";
    }
    return text;
}

}  // namespace

struct TlsTransport::State {
    SSL_CTX* context = nullptr;
    SSL* ssl = nullptr;
    ~State() {
        // The session is freed before the context it was made from.
        if (ssl) SSL_free(ssl);
        if (context) SSL_CTX_free(context);
    }
};

// Runs one OpenSSL call until it neither wants to read nor to write; returns
// its result (> 0) or 0 for a clean close. Throws on failure or time-out.
template <typename Call>
static int Drive(SSL* ssl, const TcpTransport& tcp, std::chrono::milliseconds timeout, const char* what, Call call) {
    for (;;) {
        const int result = call();
        if (result > 0) return result;
        const int failure = SSL_get_error(ssl, result);
        if (failure == SSL_ERROR_WANT_READ || failure == SSL_ERROR_WANT_WRITE) {
            // OpenSSL names the direction it needs, and waiting on the other one could stall until
            // the time-out. Each wait gets the full timeout, and a time-out during a handshake or
            // a write is also reported as Read Timeout.
            if (!WaitForSocket(tcp.Descriptor(), failure == SSL_ERROR_WANT_WRITE, timeout, tcp.Hook())) {
                throw Error("Read Timeout");
            }
            continue;
        }
        if (failure == SSL_ERROR_ZERO_RETURN) return 0;
        // A system-call failure with errno set is reported like the TCP layer's errors; with errno
        // 0 it falls through to OpenSSL's own reason.
        if (failure == SSL_ERROR_SYSCALL && errno != 0) {
            const int number = SocketErrorFromErrno(errno);
            ERR_clear_error();
            throw SocketError(number);
        }
        throw Error(Reason(what));
    }
}

TlsTransport::TlsTransport(std::unique_ptr<TcpTransport> tcp, const std::string& host, const std::string& caFile,
                           std::chrono::milliseconds handshakeTimeout)
    : tcp_(std::move(tcp)), state_(std::make_unique<State>()) {
    state_->context = SSL_CTX_new(TLS_client_method());
    if (!state_->context) throw Error(Reason("no context"));
    SSL_CTX_set_min_proto_version(state_->context, TLS1_2_VERSION);
    // With no callback, a certificate that fails verification makes the handshake itself fail.
    SSL_CTX_set_verify(state_->context, SSL_VERIFY_PEER, nullptr);
    // Servers that close without close_notify end a body read to the close;
    // a cut body is still caught by its length or chunk framing.
    SSL_CTX_set_options(state_->context, SSL_OP_IGNORE_UNEXPECTED_EOF);
    // An empty caFile means the system's default store; otherwise the certificates come from that
    // file alone.
    const bool loaded = caFile.empty() ? SSL_CTX_set_default_verify_paths(state_->context) == 1
                                       : SSL_CTX_load_verify_locations(state_->context, caFile.c_str(), nullptr) == 1;
    if (!loaded) throw Error(Reason("no certificate store"));
    state_->ssl = SSL_new(state_->context);
    if (!state_->ssl || SSL_set_fd(state_->ssl, tcp_->Descriptor()) != 1) throw Error(Reason("no session"));
    // Sends the host name in the handshake so a server with several names can pick the matching
    // certificate.
    SSL_set_tlsext_host_name(state_->ssl, host.c_str());
    // An address literal is checked as an IP address, a name as a DNS name.
    X509_VERIFY_PARAM* param = SSL_get0_param(state_->ssl);
    if (X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) != 1) {
        // The IP parse fails for anything that is not an address literal. That failure is
        // expected, so its error is dropped before the DNS-name check is set.
        ERR_clear_error();
        SSL_set1_host(state_->ssl, host.c_str());
    }
    SSL* ssl = state_->ssl;
    Drive(ssl, *tcp_, handshakeTimeout, "handshake failed", [ssl] { return SSL_connect(ssl); });
}

// Defined here because State is complete only in this file.
TlsTransport::~TlsTransport() = default;

void TlsTransport::Send(std::string_view bytes) {
    SSL* ssl = state_->ssl;
    while (!bytes.empty()) {
        // SSL_write takes an int length, so a large send goes in pieces of at most 1 MiB; Drive
        // returns how much of a piece went out.
        const int chunk = int(std::min<std::size_t>(bytes.size(), 1 << 20));
        const int sent = Drive(ssl, *tcp_, std::chrono::seconds(30), "write failed",
                               [&] { return SSL_write(ssl, bytes.data(), chunk); });
        // A clean close during a write becomes SocketError 10054.
        if (sent == 0) throw SocketError(10054);
        bytes.remove_prefix(std::size_t(sent));
    }
}

std::size_t TlsTransport::Receive(char* buffer, std::size_t capacity, std::chrono::milliseconds timeout) {
    SSL* ssl = state_->ssl;
    // Cleared first so Drive's SSL_ERROR_SYSCALL test sees only an errno set during this read.
    errno = 0;
    // Gives 0 on a clean close; the capacity is capped so it fits SSL_read's int length.
    return std::size_t(Drive(ssl, *tcp_, timeout, "read failed",
                             [&] { return SSL_read(ssl, buffer, int(std::min<std::size_t>(capacity, 1 << 20))); }));
}

}  // namespace tempest::net
