#include "net/http_url.h"

#include <gtest/gtest.h>

#include "common/error.h"

namespace tempest::net {
namespace {

TEST(HttpUrl, SplitsAddresses) {
    struct Case {
        std::string address;
        std::string protocol, host;
        int port;
        std::string target, hostHeader;
    };
    const Case cases[] = {
        {"http://example.test/bench/v_id.res", "http", "example.test", 80, "/bench/v_id.res", "example.test"},
        {"http://example.test:8080/getList.php", "http", "example.test", 8080, "/getList.php", "example.test:8080"},
        {"https://example.test/a?b=c%20d", "https", "example.test", 443, "/a?b=c%20d", "example.test:443"},
        {"HTTP://Example.test", "http", "Example.test", 80, "/", "Example.test"},
        {"example.test/x", "http", "example.test", 80, "/x", "example.test"},
        {"http://example.test?q=1", "http", "example.test", 80, "/?q=1", "example.test"},
        {"http://[::1]:81/", "http", "::1", 81, "/", "[::1]:81"},
        {"http://user:secret@example.test/", "http", "example.test", 80, "/", "example.test"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.address);
        const HttpUrl url = ParseHttpUrl(test.address);
        EXPECT_EQ(url.protocol, test.protocol);
        EXPECT_EQ(url.host, test.host);
        EXPECT_EQ(url.port, test.port);
        EXPECT_EQ(url.target, test.target);
        EXPECT_EQ(HostHeader(url), test.hostHeader);
    }
}

TEST(HttpUrl, RefusesUnknownProtocolsAndBadPorts) {
    for (const char* address : {"ftp://example.test/", "http://example.test:0/", "http://example.test:70000/",
                                "http://example.test:8x/", "http://[::1/"}) {
        SCOPED_TRACE(address);
        EXPECT_THROW(ParseHttpUrl(address), Error);
    }
    EXPECT_EQ(ParseHttpUrl("ftp://example.test:21/").port, 21);
}

}  // namespace
}  // namespace tempest::net
