#include <gtest/gtest.h>

#include <string>

#include "history/json_value.h"

namespace tempest::history {
namespace {

TEST(JsonValue, ReadsEveryKindAndKeepsMembersInOrder) {
    const std::optional<JsonValue> value =
        ParseJson(" {\"b\":[1,-2.5e3,true,false,null],\"a\":\"x\\\"\\\\\\/\\n\\u00e4\\ud83d\\ude00\",\"b\":{}} ");
    ASSERT_TRUE(value);
    ASSERT_EQ(value->names, (std::vector<std::string>{"b", "a", "b"}));
    const JsonValue& list = *value->Member("b");  // the first of two
    ASSERT_EQ(list.kind, JsonValue::Kind::array);
    ASSERT_EQ(list.items.size(), 5u);
    EXPECT_EQ(list.items[0].number, 1);
    EXPECT_EQ(list.items[1].number, -2500);
    EXPECT_TRUE(list.items[2].boolean);
    EXPECT_EQ(list.items[3].kind, JsonValue::Kind::boolean);
    EXPECT_EQ(list.items[4].kind, JsonValue::Kind::null);
    EXPECT_EQ(value->Member("a")->text, "x\"\\/\n\xC3\xA4\xF0\x9F\x98\x80");
    EXPECT_EQ(value->Member("c"), nullptr);
    EXPECT_EQ(list.Member("b"), nullptr);  // not an object
}

TEST(JsonValue, RefusesWhatIsNotExactlyOneValue) {
    const char* cases[] = {
        "",     "   ",         "{",   "{\"a\":1", "{\"a\" 1}", "{a:1}",       "[1,]",        "[1 2]",    "{\"a\":1,}",
        "01",   "1.",          ".5",  "+1",       "1e",        "-",           "1e999",       "NaN",      "Infinity",
        "tru",  "nul",         "\"a", "\"\\x\"",  "\"\\u12\"", "\"\\ud83d\"", "\"\\ude00\"", "\"a\nb\"", "1 2",
        "{} x", "[\"\\u00\"]",
    };
    for (const char* text : cases) EXPECT_FALSE(ParseJson(text)) << text;
}

TEST(JsonValue, BlanksAroundTokensAndNumbersBeforeSeparators) {
    const std::optional<JsonValue> value = ParseJson("[ 1 , 2\t]");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->items.size(), 2u);
    EXPECT_TRUE(ParseJson("{ \"a\" : 0 }"));
}

TEST(JsonValue, NestingDeeperThanTheLimitIsRefused) {
    const auto nested = [](int depth) {
        return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']');
    };
    EXPECT_TRUE(ParseJson(nested(kMaxJsonDepth + 1)));
    EXPECT_FALSE(ParseJson(nested(kMaxJsonDepth + 2)));
    EXPECT_FALSE(ParseJson(nested(100000)));
}

}  // namespace
}  // namespace tempest::history
