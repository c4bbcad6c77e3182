/*
 * Table-driven tests of ParseHttpUrl and CompleteRedirectUrl. ParseHttpUrl splits a URL into the
 * URL to use, the path, the host and the port, and keeps the host and port it is given when the
 * URL names none. Each row is checked field by field. Refusals are matched by their exact message
 * text and by whether they arrive as EConvertError or as another Exception.
 */
#include "protocols/http_url.h"

#include <gtest/gtest.h>

#include "rtl/convert.h"
#include "rtl/exception.h"

using namespace cvwire;

TEST(ParseHttpUrl, SplitsUrlsAndKeepsWhatTheyDoNotName) {
    const struct {
        const char* url;
        const char* host;
        // The host and port already in effect; 0 means none, and then a URL without a scheme falls
        // back to 80.
        int port;
        THttpTarget expected;
    } cases[] = {
        {"http://127.0.0.1:8080/a", "", 0, {"http://127.0.0.1:8080/a", "/a", "127.0.0.1", 8080}},
        {"http://server/docs/a.html?x=1", "old", 8080,
         {"http://server/docs/a.html?x=1", "/docs/a.html?x=1", "server", 80}},
        // No scheme and no colon: host from the first field, the port stays.
        {"server/docs/a.html", "old", 0, {"server/docs/a.html", "/docs/a.html", "server", 80}},
        {"server/docs/a.html", "old", 8080, {"server/docs/a.html", "/docs/a.html", "server", 8080}},
        {"127.0.0.1:8081/b", "", 8080, {"127.0.0.1:8081/b", "/b", "127.0.0.1", 8081}},
        // No path: "/" is asked for and the URL gains it.
        {"http://server", "", 0, {"http://server/", "/", "server", 80}},
        {"server:81", "", 0, {"server:81/", "/", "server", 81}},
        {"gopher://g/1", "", 0, {"gopher://g/1", "/1", "g", 70}},
        {"FTP://f/pub", "", 0, {"FTP://f/pub", "/pub", "f", 21}},
        {"news://n/", "", 8080, {"news://n/", "/", "n", 80}},
        {"http://h:65535/", "", 0, {"http://h:65535/", "/", "h", 65535}},
        {"//h/x", "old", 8080, {"//h/x", "/x", "h", 8080}},
        // A path alone (a redirection to "/..."): host and port stay.
        {"/relative/b", "kept", 8081, {"/relative/b", "/relative/b", "kept", 8081}},
        // A "//" inside the path is not a host marker.
        {"/a//b", "kept", 8081, {"/a//b", "/a//b", "kept", 8081}},
        {"http://h/a//b", "", 0, {"http://h/a//b", "/a//b", "h", 80}},
        // A colon inside the path is not a scheme.
        {"/a:b", "kept", 8081, {"/a:b", "/a:b", "kept", 8081}},
        {"server/x?u=ftp://y", "", 8080, {"server/x?u=ftp://y", "/x?u=ftp://y", "server", 8080}},
    };
    for (const auto& c : cases) {
        const THttpTarget got = ParseHttpUrl(c.url, c.host, c.port);
        // Each expectation carries the URL, so a failing row can be told apart from the others in
        // the table.
        EXPECT_EQ(got.URL, c.expected.URL) << c.url;
        EXPECT_EQ(got.Path, c.expected.Path) << c.url;
        EXPECT_EQ(got.Host, c.expected.Host) << c.url;
        EXPECT_EQ(got.Port, c.expected.Port) << c.url;
    }
}

TEST(ParseHttpUrl, KeepsLongPathsWhole) {
    // A 1001-byte path must come back whole, not cut short.
    const std::string path = "/" + std::string(1000, 'p');
    EXPECT_EQ(ParseHttpUrl("http://h" + path, "", 0).Path, path);
}

TEST(ParseHttpUrl, RefusesEmptySecureBadPortsAndLineBreaks) {
    const struct {
        std::string url;
        const char* message;
        // True when the refusal comes from reading the port number and arrives as EConvertError;
        // false for any other Exception.
        bool conversion;
    } cases[] = {
        {"", "Leere URL", false},
        {"https://h/", "HTTP Secure Socket is not supported", false},
        {"HTTPS://h/", "HTTP Secure Socket is not supported", false},
        {"http://h:0/", "'0' is not a valid port number", true},
        {"http://h:65536/", "'65536' is not a valid port number", true},
        {"http://h:-80/", "'-80' is not a valid port number", true},
        {"http://h:x/", "'x' is not a valid integer value", true},
        {"http://h:/", "'' is not a valid integer value", true},
        {"http://h/a\r\nX-Injected: 1", "Ungültiges Zeichen in URL oder Kopfzeile", false},
        {"http://h/a\nb", "Ungültiges Zeichen in URL oder Kopfzeile", false},
        {std::string("http://h/a\0b", 12), "Ungültiges Zeichen in URL oder Kopfzeile", false},
    };
    for (const auto& c : cases) {
        try {
            ParseHttpUrl(c.url, "", 0);
            // Reached only when the URL was accepted; ADD_FAILURE records this and lets the
            // remaining rows still run.
            ADD_FAILURE() << c.url << ": nothing raised";
        } catch (const EConvertError& e) {
            EXPECT_TRUE(c.conversion) << c.url;
            EXPECT_EQ(e.Message(), c.message) << c.url;
        } catch (const Exception& e) {
            EXPECT_FALSE(c.conversion) << c.url;
            EXPECT_EQ(e.Message(), c.message) << c.url;
        }
    }
}

TEST(CompleteRedirectUrl, PutsAPlainNameOnTheRedirectingHost) {
    const struct {
        const char* url;
        int port;
        const char* expected;
    } cases[] = {
        {"page.html", 80, "http://h/page.html"},
        {"page.html", 8080, "http://h:8080/page.html"},
        {"/page.html", 8080, "/page.html"},
        {"http://other/page.html", 8080, "http://other/page.html"},
    };
    for (const auto& c : cases) EXPECT_EQ(CompleteRedirectUrl(c.url, "h", c.port), c.expected) << c.url;
}
