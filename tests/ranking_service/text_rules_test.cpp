/*
 * Unit tests for the service's text rules: cleaning and formatting ranking-list fields and lines,
 * lenient percent decoding, the limits of query parsing, and escaping for HTML and for JSON placed
 * inside a script.
 */
#include <gtest/gtest.h>

#include "ranking_service/markup.h"
#include "ranking_service/query_fields.h"
#include "ranking_service/ranking_list.h"

namespace ranking::testing {
namespace {

struct Case {
    std::string in;
    std::string out;
};

TEST(ListField, KeepsTheFieldSeparatorAndLineBreaksOut) {
    // Semicolons become commas; each CR, LF, tab and DEL becomes a space; an empty field becomes
    // "-"; UTF-8 text passes unchanged.
    const Case cases[] = {
        {"", "-"},       {"Max", "Max"},       {"a;b;", "a,b,"},     {"a\r\nb", "a  b"},
        {"tab\there", "tab here"}, {"Jörg", "Jörg"}, {"\x7f", " "},
    };
    for (const Case& c : cases) EXPECT_EQ(ListField(c.in), c.out) << c.in;
}

TEST(RankingList, EntriesWithoutAResultShowZero) {
    // A negative result prints as 0; a time of 86400 * 365 seconds is 1971-01-01, because 1970 had
    // 365 days.
    const std::vector<RankedEntry> ranking = {
        {1, "Max", "AMD K6", "300", 12, "350", "", 0},
        {2, "a;b", "Anderer...", "1700+", -512, "1700+", "http://x.test/;", 86400 * 365},
    };
    EXPECT_EQ(FormatRankingList(ranking),
              "1;Max;AMD K6;300;12;350;-;1970-01-01\r\n2;a,b;Anderer...;1700+;0;1700+;http://x.test/,;1971-01-01\r\n");
}

TEST(PercentDecode, DecodesLenientlyLikeTheProgramEncodes) {
    // Broken escapes stay as they are, '+' becomes a space, and escaped bytes can form UTF-8.
    const Case cases[] = {
        {"a%2Bb%20c", "a+b c"}, {"50%", "50%"}, {"%zz", "%zz"}, {"%4", "%4"}, {"a+b", "a b"}, {"%C3%B6", "ö"},
    };
    for (const Case& c : cases) EXPECT_EQ(PercentDecode(c.in), c.out) << c.in;
}

TEST(QueryFields, RefusesRepeatedKeysAndTooManyFields) {
    EXPECT_FALSE(QueryFields::Parse("a=1&a=2"));
    std::string many;
    // This builds one more field than kMaxFields, each with an empty value.
    for (std::size_t i = 0; i <= QueryFields::kMaxFields; ++i) many += "k" + std::to_string(i) + "=&";
    EXPECT_FALSE(QueryFields::Parse(many));
    // Empty pairs are skipped, a key without '=' gets an empty value, and only the first '='
    // separates key from value.
    const auto fields = QueryFields::Parse("a=1&&b&c=x=y");
    ASSERT_TRUE(fields);
    EXPECT_EQ(*fields->Find("b"), "");
    EXPECT_EQ(*fields->Find("c"), "x=y");
    EXPECT_EQ(fields->Find("d"), nullptr);
}

TEST(Markup, EscapesForHtmlAndForJsonInsideAScript) {
    EXPECT_EQ(HtmlEscaped("<a href=\"x\">'&'</a>"), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
    EXPECT_EQ(JsonString("\"\\</script>\n"), "\"\\\"\\\\\\u003c/script\\u003e\\u000a\"");
}

}  // namespace
}  // namespace ranking::testing
