/*
 * Tests text-to-integer conversion: StrToInt for the 32-bit range, StrToIntDef with a fallback,
 * StrToInt64 for 64 bits, and the EConvertError text on refusal.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "rtl/convert.h"

namespace cvwire {
namespace {

struct GoodCase {
    const char* text;
    std::int64_t value;
};

// Leading blanks, a sign and hexadecimal after $ or 0x in either case are accepted. Leading zeros
// stay decimal, so 0012 is 12, and both 32-bit limits convert exactly.
TEST(StrToInt, ReadsDecimalAndHexadecimalWithSignAndLeadingBlanks) {
    const GoodCase cases[] = {
        {"0", 0},           {"42", 42},       {"-7", -7},         {"+7", 7},
        {"  13", 13},       {"$1F", 31},      {"0x1f", 31},       {"0X10", 16},
        {"-$10", -16},      {"0012", 12},     {"2147483647", 2147483647},
        {"-2147483648", -2147483647LL - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToInt(c.text), c.value);
    }
}

TEST(StrToInt, RefusesWithTheTextQuoted) {
    // Refused: empty or blank text, a sign or prefix with no digits, trailing characters including
    // a blank, a decimal point, and values one past either 32-bit limit.
    const char* cases[] = {"", " ", "-", "$", "0x", "12a", "1 ", "x", "2147483648", "-2147483649", "1.5"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        try {
            StrToInt(text);
            FAIL() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), std::string("'") + text + "' is not a valid integer value");
        }
    }
}

// Gives the converted value when StrToInt would succeed and the fallback wherever it would throw,
// including out of range.
TEST(StrToIntDef, GivesTheFallbackForWhatStrToIntRefuses) {
    EXPECT_EQ(StrToIntDef("$1F", -1), 31);
    EXPECT_EQ(StrToIntDef("-7", 0), -7);
    for (const char* text : {"", "12a", "2147483648", "1.5"}) EXPECT_EQ(StrToIntDef(text, 99), 99) << text;
}

// The accepted range is exactly that of a signed 64-bit integer. One past the top throws, and so
// does a value beyond what even 64 unsigned bits hold.
TEST(StrToInt64, CoversSixtyFourBitsAndNoMore) {
    EXPECT_EQ(StrToInt64("5000000000"), 5000000000LL);
    EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    EXPECT_THROW(StrToInt64("18446744073709551616"), EConvertError);
}

}  // namespace
}  // namespace cvwire
