/*
 * Tests TCVURL's form encoding. URLEncode keeps letters and digits, turns blanks into '+' and
 * escapes other bytes as upper-case %XX, even . - _ * ~. URLDecode reverses this; on a bad escape
 * it reports through OnError and returns its input unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "socket/url_encoder.h"

namespace cvwire {
namespace {

TEST(URLEncode, KeepsLettersDigitsAndTurnsBlanksIntoPlus) {
    TCVURL url;
    // Each byte is escaped on its own, so the two UTF-8 bytes of one character give two escapes.
    const std::pair<std::string, std::string> cases[] = {
        {"a b", "a+b"},
        {"/", "%2F"},
        {"\xFF", "%FF"},
        {"", ""},
        {"Az09.-_*~", "Az09%2E%2D%5F%2A%7E"},
        {std::string("\0\n", 2), "%00%0A"},
        {"\xC3\xA4", "%C3%A4"},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(url.URLEncode(in), out);
    }
}

TEST(URLEncode, ConvertsInputsBeyondSixteenBitLengths) {
    TCVURL url;
    // 70000 exceeds 65535, the range of a 16-bit length.
    const std::string in(70000, ' ');
    EXPECT_EQ(url.URLEncode(in), std::string(70000, '+'));
}

TEST(URLDecode, DecodesAndReportsBadEscapesReturningTheInput) {
    struct Case {
        std::string in;
        std::string out;
        bool fails;
    };
    const Case cases[] = {
        {"%41", "A", false},
        {"+", " ", false},
        {"%2f%2F", "//", false},
        {"a%20b+c", "a b c", false},
        {"", "", false},
        {"%ZZ", "%ZZ", true},
        {"ab%4", "ab%4", true},
        {"ab%", "ab%", true},
        {"x+%G1", "x+%G1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        TCVURL url;
        std::vector<std::string> errors;
        // The handler must receive the component itself as sender, and it is expected exactly once
        // for a bad escape and never otherwise.
        url.OnError = [&](TComponent* sender, const std::string& operation, const std::string& message) {
            EXPECT_EQ(sender, &url);
            errors.push_back(operation + " / " + message);
        };
        // A failing input comes back whole, its '+' left undecoded too, as "x+%G1" shows.
        EXPECT_EQ(url.URLDecode(c.in), c.out);
        ASSERT_EQ(errors.size(), c.fails ? 1u : 0u);
        if (c.fails) {
            EXPECT_EQ(errors[0].rfind("Fehler beim Decodieren / ", 0), 0u) << errors[0];
        }
    }
}

TEST(URLComponent, PropertiesConvertTheInputString) {
    TCVURL url;
    url.InputString = "x y/z";
    EXPECT_EQ(url.EncodeString(), "x+y%2Fz");
    url.InputString = url.EncodeString();
    EXPECT_EQ(url.DecodeString(), "x y/z");
    url.InputString = "%%";
    EXPECT_EQ(url.DecodeString(), "%%") << "no OnError set: nothing is raised";
}

}  // namespace
}  // namespace cvwire
