#include "ranking/first_line_fields.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/error.h"
#include "support/temp_folder.h"

namespace tempest {
namespace {

TEST(FirstLineFields, ReadsTheFirstLineUpToCrOrLf) {
    testing::TempFolder folder;
    const auto file = folder.Path() / "f";
    for (const auto& [content, line] : std::vector<std::pair<std::string, std::string>>{
             {"", ""}, {"abc", "abc"}, {"a;b\r\nc", "a;b"}, {"a\rb\nc", "a"}, {"\nx", ""}}) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
        EXPECT_EQ(ReadFirstLine(file), line) << content;
    }
}

TEST(FirstLineFields, TakesTheWorldRecordAndTheVersion) {
    EXPECT_EQ(WorldRecordField("1;Max;AMD Athlon XP;1800;10532;2004"), "10532");
    EXPECT_EQ(WorldRecordField("1;Max;AMD Athlon XP;1800; 7 ;"), " 7 ");
    EXPECT_EQ(WorldRecordField("1;Max;AMD Athlon XP;1800;10532"), "");
    EXPECT_EQ(WorldRecordField(""), "");
    EXPECT_EQ(VersionField("V331"), "331");
    EXPECT_EQ(VersionField("V3321"), "332");
    EXPECT_EQ(VersionField("V3"), "3");
    EXPECT_EQ(VersionField("V"), "");
}

TEST(FirstLineFields, ConvertsDecimalIntegersOnly) {
    const std::pair<const char*, int> good[] = {{"10532", 10532}, {"-5", -5}, {"+7", 7}, {"2147483647", 2147483647}};
    for (const auto& [text, value] : good) EXPECT_EQ(ConvertInteger(text), value) << text;
    for (const char* bad : {"", " 7", "7 ", "0x10", "2147483648", "+-1", "+", "1e3"}) {
        try {
            ConvertInteger(bad);
            ADD_FAILURE() << bad;
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), "'" + std::string(bad) + "' ist kein gültiger Integerwert");
        }
    }
}

}  // namespace
}  // namespace tempest
