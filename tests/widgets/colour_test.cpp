/*
 * Checks ScaleLightness, which multiplies a colour's lightness by a factor and keeps its hue and
 * saturation, and UnlitColour, which darkens by a contrast given in tenths.
 */
#include "widgets/colour.h"

#include <gtest/gtest.h>

#include "case_table.h"

namespace tempest {
namespace {

struct LightnessCase : testing_support::NamedCase {
    Colour colour;
    double factor;
    Colour expected;
};

class ScaleLightnessTable : public testing::TestWithParam<LightnessCase> {};

TEST_P(ScaleLightnessTable, KeepsHueAndSaturation) {
    EXPECT_EQ(ScaleLightness(GetParam().colour, GetParam().factor), GetParam().expected);
}

// Worked row: light pink (255, 153, 153) has lightness 0.8 and saturation 1; halving gives 0.4,
// which at full saturation is 204 in red and 0 in the other channels.
INSTANTIATE_TEST_SUITE_P(
    Table, ScaleLightnessTable,
    testing::Values(LightnessCase{{"lime_new_meter"}, kLime, 0.6, RgbColour(0, 153, 0)},
                    LightnessCase{{"yellow_new_meter"}, kYellow, 0.6, RgbColour(153, 153, 0)},
                    LightnessCase{{"red_contrast_6"}, kRed, 0.4, RgbColour(102, 0, 0)},
                    LightnessCase{{"grey"}, RgbColour(200, 200, 200), 0.5, RgbColour(100, 100, 100)},
                    // Light pink has full saturation, so half its lightness is a deep red.
                    LightnessCase{{"pink"}, RgbColour(255, 153, 153), 0.5, RgbColour(204, 0, 0)},
                    LightnessCase{{"black"}, kBlack, 0.3, kBlack},
                    LightnessCase{{"factor_one_round_trips"}, 0xA56934, 1.0, 0xA56934},
                    LightnessCase{{"factor_zero"}, 0xA56934, 0.0, kBlack}),
    testing_support::CaseName());

// Contrast 6 leaves 0.4 of the lightness, so lime's 0.5 becomes 0.2, which is 102 of 255. Contrast
// 4 leaves 0.6 and gives 153, the same as the lime row of the table.
TEST(UnlitColour, UsesTheContrastAsTenthsOfDarkening) {
    EXPECT_EQ(UnlitColour(kLime, 6), RgbColour(0, 102, 0));
    EXPECT_EQ(UnlitColour(kLime, 0), kLime);
    EXPECT_EQ(UnlitColour(kLime, 4), RgbColour(0, 153, 0));
}

}  // namespace
}  // namespace tempest
