#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tempest::net {

// Cookies kept in memory for the client's lifetime, matched by host and path.
class CookieStore {
public:
    // Takes one Set-Cookie or Set-Cookie2 value received from `host` for a
    // request to `path`. Oversized cookies are dropped; the oldest goes when
    // the store is full.
    void Take(const std::string& host, const std::string& requestPath, const std::string& header);
    // "name=value; name=value" for a request, empty when none matches.
    std::string HeaderFor(const std::string& host, const std::string& path) const;

    static constexpr std::size_t kMaxCookies = 50;
    static constexpr std::size_t kMaxCookieBytes = 4096;

private:
    struct Cookie {
        std::string host;
        std::string path;
        std::string name;
        std::string value;
    };
    std::vector<Cookie> cookies_;
};

}  // namespace tempest::net
