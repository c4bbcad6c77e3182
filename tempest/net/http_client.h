#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "common/error.h"
#include "net/cookie_store.h"
#include "net/response_reader.h"
#include "net/transport.h"

namespace tempest::net {

// A final status the client does not accept: the message is the status line.
class ProtocolError : public Error {
public:
    ProtocolError(const std::string& statusLine, int code, std::string body)
        : Error(statusLine), code_(code), body_(std::move(body)) {}
    int Code() const { return code_; }
    const std::string& Body() const { return body_; }

private:
    int code_;
    std::string body_;
};

struct HttpClientOptions {
    std::chrono::milliseconds connectTimeout{15000};
    std::chrono::milliseconds readTimeout{30000};
    std::chrono::milliseconds errorBodyTimeout{2000};
    ResponseLimits limits;
    std::string caFile;  // empty: the system's certificate store
    WaitHook waitHook;
};

// A blocking HTTP/1.1 client for GET requests with at most one connection.
// Redirects are not followed; cookies live in memory for the client's life.
class HttpClient {
public:
    explicit HttpClient(HttpClientOptions options = {});
    ~HttpClient();

    // Where the next Connect goes; changes no open connection.
    void SetHost(const std::string& host) { host_ = host; }
    void SetPort(int port) { port_ = port; }
    void SetProtocol(const std::string& protocol) { protocol_ = protocol; }
    void SetWaitHook(WaitHook hook) { options_.waitHook = std::move(hook); }

    // Throws Error("Already connected.") when connected, SocketError when
    // the connection fails.
    void Connect();
    // One GET for an absolute address; the body goes to the sink. Any failure
    // closes the connection, so the next Connect starts afresh.
    void Get(const std::string& address, const BodySink& sink);
    void Disconnect();
    bool Connected() const { return transport_ != nullptr; }

private:
    void Exchange(const std::string& address, const BodySink& sink);

    HttpClientOptions options_;
    std::string host_;
    int port_ = 80;
    std::string protocol_ = "http";
    std::unique_ptr<Transport> transport_;
    std::unique_ptr<ResponseReader> reader_;
    CookieStore cookies_;
};

}  // namespace tempest::net
