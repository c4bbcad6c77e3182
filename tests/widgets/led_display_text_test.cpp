/*
 * Tests the layer under the LED display that turns a number into text and cells, with no painting
 * involved. FixedText formats a long double with a given number of decimals. LayOutDigits spreads
 * that text over a fixed number of cells and reports where the decimal separator falls.
 * LEDDisplayModel's setters return true only when a stored value changes. The first two are driven
 * by named case tables; the model is checked with plain tests.
 */
#include "widgets/led_display_model.h"
#include "widgets/led_display_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "case_table.h"

namespace tempest {
namespace {

struct FixedCase : testing_support::NamedCase {
    long double value;
    int fractionDigits;
    const char* text;
};

class FixedTextTable : public testing::TestWithParam<FixedCase> {};

TEST_P(FixedTextTable, Formats) {
    // The whole string is compared, so padding zeros, the sign and exponent notation all count;
    // NaN and infinity expect an empty string.
    EXPECT_EQ(FixedText(GetParam().value, GetParam().fractionDigits), GetParam().text);
}

// Halves round away from zero, so -0.125 at two decimals gives -0.13. The long double literal
// 2.675 rounds up to 2.68, while the same number passed through double gives 2.67. Values of 1e20
// switch to exponent notation with 17 decimals.
INSTANTIATE_TEST_SUITE_P(
    Table, FixedTextTable,
    testing::Values(FixedCase{{"integer"}, 1800, 0, "1800"}, FixedCase{{"one_decimal"}, 733.4L, 1, "733.4"},
                    FixedCase{{"padded_decimals"}, 5, 2, "5.00"}, FixedCase{{"negative"}, -42, 0, "-42"},
                    FixedCase{{"half_rounds_away_from_zero"}, 2.5L, 0, "3"},
                    FixedCase{{"negative_half_rounds_away_from_zero"}, -0.125L, 2, "-0.13"},
                    FixedCase{{"carry_through_nines"}, 999.96L, 1, "1000.0"},
                    FixedCase{{"below_half_rounds_down"}, 2399.449L, 1, "2399.4"},
                    // 18 significant digits first: 2.67499999999999999991 becomes 2.675, then 2.68.
                    FixedCase{{"eighteen_digits_before_the_decimals"}, 2.675L, 2, "2.68"},
                    FixedCase{{"just_below_a_half_at_the_third_decimal"}, 1.005L, 2, "1.01"},
                    FixedCase{{"double_value_keeps_its_binary_digits"}, (long double)2.675, 2, "2.67"},
                    FixedCase{{"small_value_pads_with_zeros"}, 1e-30L, 2, "0.00"},
                    FixedCase{{"no_binary_digits_beyond_the_eighteenth"}, 123456.7L, 18, "123456.700000000000000000"},
                    // A value below zero keeps its sign even when only zeros are shown.
                    FixedCase{{"negative_rounding_to_zero_keeps_the_sign"}, -0.04L, 1, "-0.0"},
                    FixedCase{{"negative_zero_has_no_sign"}, -0.0L, 1, "0.0"},
                    FixedCase{{"negative_count_means_none"}, 3.7L, -1, "4"},
                    FixedCase{{"not_a_number"}, std::numeric_limits<long double>::quiet_NaN(), 1, ""},
                    FixedCase{{"infinity"}, std::numeric_limits<long double>::infinity(), 0, ""},
                    FixedCase{{"huge_switches_to_exponent"}, 1e20L, 0, "1.00000000000000000E+20"}),
    testing_support::CaseName());

// separatorAfter counts the cells left of the separator; the cases with no decimals expect 0.
struct CellsCase : testing_support::NamedCase {
    long double value;
    int fractionDigits, numDigits;
    bool leadingZeros;
    const char* chars;
    int separatorAfter;
};

class LayOutDigitsTable : public testing::TestWithParam<CellsCase> {};

TEST_P(LayOutDigitsTable, FillsTheCells) {
    const CellsCase& c = GetParam();
    // The chars are checked separately from the separator position, because the separator takes no
    // cell of its own.
    const LEDDisplayCells cells = LayOutDigits(c.value, c.fractionDigits, c.numDigits, c.leadingZeros);
    EXPECT_EQ(cells.chars, c.chars);
    EXPECT_EQ(cells.separatorAfter, c.separatorAfter);
}

// Example: 2400.5 with one decimal gives the digits 24005, padded to 024005 on six cells, so the
// separator follows cell 5. Padding zeros go before a minus sign ("00-5"). Too many digits are cut
// from the right (1234567 becomes 123456), and NaN shows zeros.
INSTANTIATE_TEST_SUITE_P(
    Table, LayOutDigitsTable,
    testing::Values(CellsCase{{"four_digits"}, 1800, 0, 4, true, "1800", 0},
                    CellsCase{{"separator_after_third_cell"}, 733.4L, 1, 4, true, "7334", 3},
                    CellsCase{{"zero_padded"}, 5, 0, 4, true, "0005", 0},
                    CellsCase{{"padding_moves_the_separator"}, 2400.5L, 1, 6, true, "024005", 5},
                    CellsCase{{"blank_leading_zeros"}, 42, 0, 6, false, "    42", 0},
                    CellsCase{{"minus_ends_the_blanking"}, -42, 0, 6, false, "   -42", 0},
                    CellsCase{{"minus_after_padding_zeros"}, -5, 0, 4, true, "00-5", 0},
                    CellsCase{{"negative_shown_as_zero"}, -0.04L, 1, 4, true, "0-00", 3},
                    CellsCase{{"zero_without_leading_zeros_is_blank"}, 0, 0, 3, false, "   ", 0},
                    CellsCase{{"zeros_after_a_digit_stay"}, 100.5L, 1, 6, false, "  1005", 5},
                    CellsCase{{"too_long_is_cut"}, 1234567, 0, 6, true, "123456", 0},
                    CellsCase{{"separator_after_the_last_cell"}, 123456.7L, 1, 6, true, "123456", 6},
                    CellsCase{{"no_cells"}, 42, 0, 0, true, "", 0},
                    CellsCase{{"not_a_number_shows_zeros"}, std::numeric_limits<long double>::quiet_NaN(), 0, 3,
                              true, "000", 0}),
    testing_support::CaseName());

TEST(LEDDisplayModel, FractionDigitsStayBelowNumDigits) {
    // A default model has six cells, so fraction digits are capped at 5.
    LEDDisplayModel display;
    // The call reports true because the stored count becomes 5, even though 9 was asked for.
    EXPECT_TRUE(display.SetFractionDigits(9));
    EXPECT_EQ(display.FractionDigits(), 5);
    // 5 equals the capped value, so nothing changes.
    EXPECT_FALSE(display.SetFractionDigits(5));
}

TEST(LEDDisplayModel, EqualValuesDoNothing) {
    LEDDisplayModel display;
    // These calls repeat the defaults (value 0, six digits, leading zeros on), so each returns
    // false.
    EXPECT_FALSE(display.SetValue(0));
    EXPECT_TRUE(display.SetValue(733.4L));
    EXPECT_FALSE(display.SetValue(733.4L));
    EXPECT_FALSE(display.SetNumDigits(6));
    EXPECT_FALSE(display.SetLeadingZeros(true));
}

}  // namespace
}  // namespace tempest
