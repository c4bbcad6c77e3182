#include "protocols/http_reply.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "rtl/exception.h"

using namespace cvwire;

TEST(ReplyHeader, TakesCodeLocationCookieAndLength) {
    const std::string longLocation = "http://h/" + std::string(600, 'l');
    const std::string longCookie = "c=" + std::string(400, 'v') + "; Path=/";
    const struct {
        std::string text;
        bool hasStatus;
        int code;
        std::string location;
        std::string cookie;
        std::int64_t bytesTotal;
        std::optional<std::int64_t> length;
        std::string body;
    } cases[] = {
        {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello", true, 200, "", "", 5, 5, "hello"},
        {"HTTP/1.1 302 Found\r\nLocation: http://h/x\r\nSet-Cookie: a=b; Path=/\r\n\r\n", true, 302, "http://h/x",
         "a=b; Path=/", 0, std::nullopt, ""},
        // Names in any case; lines ended by LF alone; blanks around values.
        {"HTTP/1.0 301 Moved\nlocation:   /y  \nSET-COOKIE: s=1\n\nrest", true, 301, "/y", "s=1", 0, std::nullopt,
         "rest"},
        // The last of repeated fields wins.
        {"HTTP/1.0 302 X\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2\r\n\r\n", true, 302, "", "b=2", 0, std::nullopt, ""},
        {"HTTP/1.0 302 X\r\nLocation: " + longLocation + "\r\nSet-Cookie: " + longCookie + "\r\n\r\n", true, 302,
         longLocation, longCookie, 0, std::nullopt, ""},
        // Closed before a status line, or in the middle of it.
        {"", false, 0, "", "", 0, std::nullopt, ""},
        {"HTTP/1.0 200 OK", false, 0, "", "", 0, std::nullopt, ""},
        // A status line without a readable code.
        {"garbage\r\n\r\nbody", true, 0, "", "", 0, std::nullopt, "body"},
        {"HTTP/1.0 200\r\n\r\n", true, 200, "", "", 0, std::nullopt, ""},
        {"HTTP/1.0 99999 Big\r\n\r\n", true, 0, "", "", 0, std::nullopt, ""},
        {"HTTP/1.0 -1 Odd\r\n\r\n", true, 0, "", "", 0, std::nullopt, ""},
        // Content-Length that is not digits alone: a progress figure at most, no limit.
        {"HTTP/1.0 200 OK\r\nContent-Length: 12abc\r\n\r\n", true, 200, "", "", 12, std::nullopt, ""},
        {"HTTP/1.0 200 OK\r\nContent-Length:\r\n\r\n", true, 200, "", "", 0, std::nullopt, ""},
        {"HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n", true, 200, "", "", 0, std::nullopt, ""},
        {"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", true, 200, "", "", 0, 0, ""},
        // The close ends a header that has no blank line.
        {"HTTP/1.0 204 No Content\r\nLocation: /z\r\n", true, 204, "/z", "", 0, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        THttpReplyHeader header;
        const std::size_t taken = ReadReplyHeader(c.text, header);
        EXPECT_EQ(header.HasStatusLine(), c.hasStatus) << c.text;
        EXPECT_EQ(header.ReplyNumber, c.code) << c.text;
        EXPECT_EQ(header.Location, c.location) << c.text;
        EXPECT_EQ(header.ReplyCookie, c.cookie) << c.text;
        EXPECT_EQ(header.BytesTotal, c.bytesTotal) << c.text;
        EXPECT_EQ(header.ContentLength, c.length) << c.text;
        EXPECT_EQ(c.text.substr(taken), c.body) << c.text;
    }
}

TEST(ReplyHeader, RefusesAHeaderBeyondItsLimit) {
    const std::string field = "X-Filler: " + std::string(1000, 'f') + "\r\n";
    std::string fits = "HTTP/1.0 200 OK\r\n";
    while (fits.size() + field.size() + 2 <= THttpReplyHeader::kMaxHeaderBytes) fits += field;
    THttpReplyHeader atLimit;
    EXPECT_EQ(ReadReplyHeader(fits + "\r\n", atLimit), fits.size() + 2);

    std::string tooLong = fits + field + "\r\n";
    THttpReplyHeader beyond;
    try {
        ReadReplyHeader(tooLong, beyond);
        ADD_FAILURE() << "nothing raised";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Antwortkopf zu groß");
    }
}

TEST(CookieNameValue, KeepsOnlyTheNameAndValue) {
    const struct {
        const char* setCookie;
        const char* expected;
    } cases[] = {
        {"session=abc123; Path=/; HttpOnly", "session=abc123"},
        {"a=b", "a=b"},
        {"  a=b ; Secure", "a=b"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CookieNameValue(c.setCookie), c.expected) << c.setCookie;
}
