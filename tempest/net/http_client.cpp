/*
 * Runs GET exchanges over one kept connection. Exchange parses the address and drops the
 * connection when host, port or protocol differ, then connects if needed. It sends a request
 * carrying the stored cookies and stores any cookies the response sets. It then either streams a
 * 2xx body to the sink or reads the body and throws ProtocolError. Get wraps Exchange so that any
 * exception disconnects first.
 */
#include "net/http_client.h"

#include <algorithm>
#include <cctype>

#include "net/http_url.h"
#include "net/tcp_transport.h"
#include "net/tls_transport.h"

namespace tempest::net {

namespace {

bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Request(const HttpUrl& url, const std::string& cookies) {
    std::string request = "GET " + url.target + " HTTP/1.1\r\n";
    request += "Content-Type: text/html\r\n";
    request += "Host: " + HostHeader(url) + "\r\n";
    request += "Accept: text/html, */*\r\n";
    request += "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";
    if (!cookies.empty()) request += "Cookie: " + cookies + "\r\n";
    // The empty line ends the request head.
    return request + "\r\n";
}

}  // namespace

HttpClient::HttpClient(HttpClientOptions options) : options_(std::move(options)) {}

HttpClient::~HttpClient() = default;

void HttpClient::Connect() {
    if (transport_) throw Error("Already connected.");
    // TCP is built first; for https the TLS layer takes ownership of it and runs over it.
    auto tcp = std::make_unique<TcpTransport>(host_, port_, options_.connectTimeout, options_.waitHook);
    if (protocol_ == "https") {
        transport_ = std::make_unique<TlsTransport>(std::move(tcp), host_, options_.caFile, options_.connectTimeout);
    } else {
        transport_ = std::move(tcp);
    }
    // The reader holds a reference to *transport_, so it must be destroyed before the transport,
    // as Disconnect does.
    reader_ = std::make_unique<ResponseReader>(*transport_, options_.limits);
}

void HttpClient::Disconnect() {
    reader_.reset();
    transport_.reset();
}

void HttpClient::Get(const std::string& address, const BodySink& sink) {
    try {
        Exchange(address, sink);
    } catch (...) {
        Disconnect();
        throw;
    }
}

void HttpClient::Exchange(const std::string& address, const BodySink& sink) {
    const HttpUrl url = ParseHttpUrl(address);
    // The host is compared without regard to case, but port and protocol must match exactly; any
    // difference closes the old connection.
    if (transport_ && (!EqualNoCase(host_, url.host) || port_ != url.port || protocol_ != url.protocol)) Disconnect();
    host_ = url.host;
    port_ = url.port;
    protocol_ = url.protocol;
    if (!transport_) Connect();

    transport_->Send(Request(url, cookies_.HeaderFor(url.host, url.target)));
    const ResponseHead head = reader_->ReadHead(options_.readTimeout);
    for (const auto& [name, value] : head.headers) {
        // Cookies are stored before the status is judged, so error and redirect responses still
        // set them.
        if (EqualNoCase(name, "Set-Cookie") || EqualNoCase(name, "Set-Cookie2")) cookies_.Take(url.host, url.target, value);
    }
    // A 2xx response with a Location header is treated as a failure, since redirects are not
    // followed.
    if (head.code >= 200 && head.code < 300 && !head.hasLocation) {
        // A 204 response carries no body, so nothing is read.
        if (head.code != 204) reader_->ReadBody(head, sink, options_.readTimeout);
        if (!head.keepAlive) Disconnect();
        return;
    }
    std::string body;
    // The error body is read with the shorter errorBodyTimeout and kept in the ProtocolError; Get
    // then disconnects.
    reader_->ReadBody(head, [&body](std::string_view bytes) { body.append(bytes); }, options_.errorBodyTimeout);
    throw ProtocolError(head.statusLine, head.code, std::move(body));
}

}  // namespace tempest::net
