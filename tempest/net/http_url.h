#pragma once

#include <string>

namespace tempest::net {

// An absolute request address split the way the client uses it.
struct HttpUrl {
    std::string protocol;  // lower case, "http" when the address names none
    std::string host;
    int port = 80;
    std::string target;  // path, document and query exactly as written, "/" at least
};

// Throws Error with an empty message for a protocol other than http or
// https that names no port, and for a port that is not 1 to 65535.
HttpUrl ParseHttpUrl(const std::string& address);

// The Host header: the host, and ":port" when the port is not 80.
std::string HostHeader(const HttpUrl& url);

}  // namespace tempest::net
