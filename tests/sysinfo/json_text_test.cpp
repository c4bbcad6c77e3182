/*
 * Checks JsonString, which quotes text and escapes quotes, backslashes and control bytes, and
 * JsonNumber, which prints the shortest form.
 */
#include "sysinfo/json_text.h"

#include <gtest/gtest.h>

namespace tempest::sysinfo {
namespace {

TEST(JsonString, EscapesWhatJsonForbids) {
    using namespace std::string_view_literals;
    const struct {
        std::string_view text;
        std::string_view json;
    } cases[] = {
        {"host-1", "\"host-1\""},
        {"say \"hi\" \\ bye", R"("say \"hi\" \\ bye")"},
        {"a\tb\nc\rd", R"("a\tb\nc\rd")"},
        {"\x01\x1f"sv, R"("\u0001\u001f")"},
        {"nul\0!"sv, R"("nul\u0000!")"},
        {"Größe", "\"Größe\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.json);
}

TEST(JsonNumber, IsShortestAndLocaleFree) {
    EXPECT_EQ(JsonNumber(0.25), "0.25");
    EXPECT_EQ(JsonNumber(2400.0), "2400");
    EXPECT_EQ(JsonNumber(-0.025), "-0.025");
    EXPECT_EQ(JsonNumber(1410.065408), "1410.065408");
}

}  // namespace
}  // namespace tempest::sysinfo
