/*
 * Stores cookies taken from response headers and builds the Cookie header for later requests. Take
 * keeps the name and value before the first ';' and applies only a Path attribute. It replaces any
 * stored cookie with the same lower-cased host, path and name. HeaderFor returns, in storage
 * order, every cookie whose host equals the request host and whose path matches the request path.
 */
#include "net/cookie_store.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace tempest::net {

namespace {

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The folder of a request path, the default path of its cookies.
std::string DefaultPath(const std::string& requestPath) {
    const std::string path = requestPath.substr(0, requestPath.find('?'));
    const auto slash = path.rfind('/');
    // Example: "/a/b/page?x=/y" loses its query to give "/a/b/page", which yields "/a/b"; "/page",
    // or a path with no slash, yields "/".
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

bool PathMatches(const std::string& cookiePath, const std::string& requestPath) {
    // The cookie path must be a prefix that ends on a boundary: "/a" matches "/a", "/a/x" and
    // "/a?q" but not "/ab".
    if (requestPath.compare(0, cookiePath.size(), cookiePath) != 0) return false;
    return requestPath.size() == cookiePath.size() || cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/' ||
           requestPath[cookiePath.size()] == '?';
}

}  // namespace

void CookieStore::Take(const std::string& host, const std::string& requestPath, const std::string& header) {
    if (header.size() > kMaxCookieBytes) return;
    std::string_view rest(header);
    const auto firstSemicolon = rest.find(';');
    const std::string_view pair = rest.substr(0, firstSemicolon);
    const auto equals = pair.find('=');
    if (equals == std::string_view::npos) return;
    // The host is lower-cased so that HeaderFor's comparison ignores case; a pair such as "=v",
    // with an empty name, is dropped below.
    Cookie cookie{Lower(host), DefaultPath(requestPath), Trim(pair.substr(0, equals)), Trim(pair.substr(equals + 1))};
    if (cookie.name.empty()) return;
    // Each pass moves rest past the next ';' and reads one attribute up to the following ';'; a
    // later Path attribute overrides an earlier one.
    while (firstSemicolon != std::string_view::npos && !rest.empty()) {
        const auto semicolon = rest.find(';');
        if (semicolon == std::string_view::npos) break;
        rest.remove_prefix(semicolon + 1);
        const std::string_view attribute = rest.substr(0, rest.find(';'));
        const auto sign = attribute.find('=');
        if (sign != std::string_view::npos && Lower(Trim(attribute.substr(0, sign))) == "path") {
            const std::string path = Trim(attribute.substr(sign + 1));
            // A Path that does not start with '/' is ignored, and the default path stays.
            if (!path.empty() && path.front() == '/') cookie.path = path;
        }
    }
    std::erase_if(cookies_, [&](const Cookie& old) {
        return old.host == cookie.host && old.path == cookie.path && old.name == cookie.name;
    });
    // Because the matching cookie is removed first, an update never evicts anything; otherwise the
    // oldest cookie at the front makes room.
    if (cookies_.size() == kMaxCookies) cookies_.erase(cookies_.begin());
    cookies_.push_back(std::move(cookie));
}

std::string CookieStore::HeaderFor(const std::string& host, const std::string& path) const {
    std::string header;
    const std::string lowerHost = Lower(host);
    for (const Cookie& cookie : cookies_) {
        if (cookie.host != lowerHost || !PathMatches(cookie.path, path)) continue;
        if (!header.empty()) header += "; ";
        header += cookie.name + "=" + cookie.value;
    }
    return header;
}

}  // namespace tempest::net
