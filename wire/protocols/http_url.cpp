/*
 * Splits a URL into the path, host and port an HTTP request needs. ParseHttpUrl rejects empty text
 * and line breaks, cuts out the path, lets the scheme set the port and lets an explicit host:port
 * override it. It falls back to the caller's host and port where the URL names none. HostAndPort
 * and CompleteRedirectUrl format host names and complete bare redirect targets.
 */
#include "protocols/http_url.h"

#include "protocols/http_request.h"
#include "rtl/convert.h"
#include "rtl/exception.h"
#include "socket/text_utils.h"

namespace cvwire {
namespace {

constexpr int kDefaultPort = 80;

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// "scheme://host..." (or "//host..."): the first "/" starts the host marker. A
// "//" further on belongs to the path and must not move the host.
bool NamesHost(std::string_view url) {
    const std::size_t slash = url.find('/');
    return slash != std::string_view::npos && slash + 1 < url.size() && url[slash + 1] == '/';
}

// The text before the first ":" is a scheme only when no "/" precedes that
// colon; a colon inside a path ("/a:b") says nothing about the port.
bool HasScheme(std::string_view url) {
    const std::size_t colon = url.find(':');
    return colon != std::string_view::npos && url.substr(0, colon).find('/') == std::string_view::npos;
}

int SchemePort(std::string_view url) {
    const std::string scheme = Lower(NthWord(url, ':', 1));
    if (scheme == "gopher") return 70;
    if (scheme == "ftp") return 21;
    if (scheme == "https") throw Exception("HTTP Secure Socket is not supported");
    return kDefaultPort;
}

int PortNumber(const std::string& text) {
    const std::int32_t port = StrToInt(text);
    if (port < 1 || port > 65535) throw EConvertError("'" + text + "' is not a valid port number");
    return port;
}

}  // namespace

THttpTarget ParseHttpUrl(std::string_view url, std::string_view host, int port) {
    if (url.empty()) throw Exception("Leere URL");
    RefuseLineBreaks(url);
    // Port 0 from the caller counts as 80.
    THttpTarget target{std::string(url), "", std::string(host), port == 0 ? kDefaultPort : port};
    const bool namesHost = NamesHost(url);
    if (namesHost) {
        const auto third = static_cast<std::size_t>(NthPos(url, '/', 3));
        // Path is cut from the position NthPos reports for the third '/', but only when that
        // position lies within url; otherwise Path stays empty and becomes "/" below.
        if (third <= url.size()) target.Path = url.substr(third - 1);
    } else if (const std::size_t slash = url.find('/'); slash != std::string_view::npos) {
        target.Path = url.substr(slash);
    }
    if (HasScheme(url)) target.Port = SchemePort(url);
    // A URL starting with "/" has no host part and keeps the caller's host.
    std::string hostPart = namesHost ? NthWord(url, '/', 3) : url.front() == '/' ? "" : NthWord(url, '/', 1);
    if (const std::size_t colon = hostPart.find(':'); colon != std::string::npos) {
        target.Port = PortNumber(hostPart.substr(colon + 1));
        hostPart.resize(colon);
    }
    if (!hostPart.empty()) target.Host = hostPart;
    if (target.Path.empty()) {
        target.Path = "/";
        target.URL += '/';
    }
    return target;
}

std::string HostAndPort(std::string_view host, int port) {
    std::string text(host);
    // Port 8080 gives "h:8080"; port 80 gives plain "h".
    if (port != kDefaultPort) text += ":" + std::to_string(port);
    return text;
}

std::string CompleteRedirectUrl(const std::string& url, std::string_view host, int port) {
    if (url.find('/') != std::string::npos) return url;
    return "http://" + HostAndPort(host, port) + "/" + url;
}

}  // namespace cvwire
