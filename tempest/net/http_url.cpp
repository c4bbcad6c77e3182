/*
 * Splits an absolute address into protocol, host, port and target, and builds the Host header back
 * from them. ParseHttpUrl removes the scheme, then cuts the authority at the first '/' or '?' and
 * strips any user info. It takes a port from after a bracketed host or after the last colon, and
 * otherwise picks a default from the protocol.
 */
#include "net/http_url.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "common/error.h"

namespace tempest::net {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

HttpUrl ParseHttpUrl(const std::string& address) {
    HttpUrl url;
    std::string rest = address;
    if (const auto scheme = rest.find("://"); scheme != std::string::npos) {
        url.protocol = Lower(rest.substr(0, scheme));
        rest.erase(0, scheme + 3);
    } else {
        url.protocol = "http";
    }
    const auto slash = rest.find_first_of("/?");
    std::string authority = rest.substr(0, slash);
    url.target = slash == std::string::npos ? "/" : rest.substr(slash);
    if (url.target.front() == '?') url.target.insert(0, "/");
    // Everything up to the last '@' is user info and is dropped.
    if (const auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);

    std::string portText;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) throw Error("");
        // Example: "[::1]:8080" gives the host "::1" and the port text "8080".
        url.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':') portText = authority.substr(close + 2);
    } else if (const auto colon = authority.rfind(':'); colon != std::string::npos) {
        url.host = authority.substr(0, colon);
        portText = authority.substr(colon + 1);
    } else {
        url.host = authority;
    }
    if (!portText.empty()) {
        int port = 0;
        const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (error != std::errc{} || end != portText.data() + portText.size() || port < 1 || port > 65535) {
            throw Error("");
        }
        url.port = port;
    } else if (url.protocol == "http") {
        url.port = 80;
    } else if (url.protocol == "https") {
        url.port = 443;
    } else {
        throw Error("");
    }
    return url;
}

std::string HostHeader(const HttpUrl& url) {
    // A colon in the host can only come from a bracketed literal, so the brackets are put back.
    const bool literal = url.host.find(':') != std::string::npos;
    std::string host = literal ? "[" + url.host + "]" : url.host;
    // Only 80 is left out, so an https address on 443 gets ":443".
    if (url.port != 80) host += ":" + std::to_string(url.port);
    return host;
}

}  // namespace tempest::net
