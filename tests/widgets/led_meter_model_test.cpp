/*
 * Tests LEDMeterModel, the geometry-free part of the LED meter. It checks how many LEDs a position
 * lights, which of three colour zones each LED belongs to, and how the setters clamp the position
 * and the zone starts. Bar flattens a meter's state into one string, so each table row states the
 * whole bar at once. Setters are expected to return true only when they act.
 */
#include "widgets/led_meter_model.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "case_table.h"

namespace tempest {
namespace {

// One character per LED from the start of the bar: the zone (1, 2, 3) when
// unlit, or L when lit.
std::string Bar(const LEDMeterModel& meter) {
    std::string bar;
    // An unlit LED shows its zone digit ('0' plus ZoneOf), so a lit LED hides its zone in the
    // string.
    for (int i = 0; i < meter.NumDigits(); ++i) bar += meter.IsLit(i) ? 'L' : char('0' + meter.ZoneOf(i));
    return bar;
}

// lit is the expected LitCount. bar is the expected Bar string.
struct LightCase : testing_support::NamedCase {
    int min, max, numDigits, position;
    bool single;
    int lit;
    const char* bar;
};

class LEDMeterLights : public testing::TestWithParam<LightCase> {};

TEST_P(LEDMeterLights, LightsAndZones) {
    const LightCase& c = GetParam();
    LEDMeterModel meter;
    // The range and the single-LED mode are set before the position, so the position is clamped
    // against the final range.
    meter.SetNumDigits(c.numDigits);
    meter.SetMin(c.min);
    meter.SetMax(c.max);
    meter.SetSingleLED(c.single);
    meter.SetPosition(c.position);
    EXPECT_EQ(meter.LitCount(), c.lit);
    EXPECT_EQ(Bar(meter), c.bar);
}

// Example: with 20 LEDs over 0 to 100, position 50 lights 20 * 50 / 100 = 10 LEDs. Zone 2 starts
// at LED 20 * 75 / 100 = 15 and zone 3 at 18. For 15 LEDs, 13.5 rounds to the even 14, so only the
// last LED is in zone 3. An empty range puts every LED in zone 3.
INSTANTIATE_TEST_SUITE_P(
    Table, LEDMeterLights,
    testing::Values(
        LightCase{{"half"}, 0, 100, 20, 50, false, 10, "LLLLLLLLLL11111222" "33"},
        LightCase{{"beyond_max_shows_max"}, 0, 100, 20, 140, false, 20, "LLLLLLLLLLLLLLLLLLLL"},
        LightCase{{"single_at_half"}, 0, 100, 20, 50, true, 10, "111111111L11111222" "33"},
        LightCase{{"single_at_zero_lights_none"}, 0, 100, 20, 0, true, 0, "111111111111111222" "33"},
        LightCase{{"zero_position_lights_none"}, 0, 100, 20, 0, false, 0, "111111111111111222" "33"},
        // Values count from 0, not from Min: a position at or below 0 lights nothing.
        LightCase{{"negative_position_lights_none"}, -50, 50, 10, -20, false, 0, "1111133333"},
        LightCase{{"positive_in_shifted_range"}, -50, 50, 10, 50, false, 5, "LLLLL33333"},
        LightCase{{"empty_range_lights_none"}, 0, 0, 20, 5, false, 0, "33333333333333333333"},
        // 10 / (100 / 25) = 2.5 rounds to the even 2, not up to 3.
        LightCase{{"half_rounds_to_even"}, 0, 100, 10, 25, false, 2, "LL11111123"},
        LightCase{{"fifteen_leds_at_35"}, 0, 100, 15, 35, false, 5, "LLLLL1111112223"},
        LightCase{{"no_leds"}, 0, 100, 0, 50, false, 0, ""},
        LightCase{{"range_near_int_limits"}, INT_MIN, INT_MAX, 4, INT_MAX, false, 2, "LL33"}),
    testing_support::CaseName());

TEST(LEDMeterModel, DefaultsMatchTheMainWindowMeter) {
    const LEDMeterModel meter;
    EXPECT_EQ(meter.Min(), 0);
    EXPECT_EQ(meter.Max(), 100);
    EXPECT_EQ(meter.Position(), 0);
    EXPECT_EQ(meter.NumDigits(), 20);
    // The zone starts are stored as values in the range; Zone2Start and Zone3Start give them as
    // LED indices (15 and 18 of 20).
    EXPECT_EQ(meter.StartColor2(), 75);
    EXPECT_EQ(meter.StartColor3(), 90);
    EXPECT_EQ(meter.Zone2Start(), 15);
    EXPECT_EQ(meter.Zone3Start(), 18);
}

TEST(LEDMeterModel, PositionIsClampedAndStoredAsTheLimit) {
    LEDMeterModel meter;
    // The setter reports true here even though the stored value, 100, is the clamped one rather
    // than 140.
    EXPECT_TRUE(meter.SetPosition(140));
    EXPECT_EQ(meter.Position(), 100);
    EXPECT_TRUE(meter.SetPosition(-5));
    EXPECT_EQ(meter.Position(), 0);
}

TEST(LEDMeterModel, EqualValuesDoNothingButOutOfRangeValuesActEachTime) {
    LEDMeterModel meter;
    // Each setter compares its raw argument with the stored value. That is why 140 acts every time
    // while 100 does not.
    EXPECT_FALSE(meter.SetPosition(0));
    EXPECT_TRUE(meter.SetPosition(140));
    // 140 differs from the stored 100, so the meter paints and notifies again.
    EXPECT_TRUE(meter.SetPosition(140));
    EXPECT_FALSE(meter.SetPosition(100));
    EXPECT_FALSE(meter.SetMax(100));
    EXPECT_FALSE(meter.SetMin(0));
    EXPECT_FALSE(meter.SetStartColor2(75));
    EXPECT_FALSE(meter.SetStartColor3(90));
    EXPECT_FALSE(meter.SetNumDigits(20));
    EXPECT_FALSE(meter.SetSingleLED(false));
}

struct ZoneCase : testing_support::NamedCase {
    // A captureless lambda converts to this plain function pointer, so each case can carry its own
    // setter call.
    void (*change)(LEDMeterModel&);
    int startColor2, startColor3;
};

class LEDMeterZoneStarts : public testing::TestWithParam<ZoneCase> {};

TEST_P(LEDMeterZoneStarts, StayInsideTheRangeAndInOrder) {
    LEDMeterModel meter;
    GetParam().change(meter);
    EXPECT_EQ(meter.StartColor2(), GetParam().startColor2);
    EXPECT_EQ(meter.StartColor3(), GetParam().startColor3);
}

// Lowering Max to 80 pulls StartColor3 down from 90 but leaves StartColor2 at 75. A StartColor2 of
// 150 is clamped to Max and then to StartColor3, ending at 90. A StartColor3 below StartColor2 is
// raised to it.
INSTANTIATE_TEST_SUITE_P(
    Table, LEDMeterZoneStarts,
    testing::Values(
        ZoneCase{{"max_lowers_both"}, [](LEDMeterModel& m) { m.SetMax(80); }, 75, 80},
        ZoneCase{{"min_raises_both"}, [](LEDMeterModel& m) { m.SetMin(95); }, 95, 95},
        ZoneCase{{"start2_above_max"}, [](LEDMeterModel& m) { m.SetStartColor2(150); }, 90, 90},
        ZoneCase{{"start2_above_start3"}, [](LEDMeterModel& m) { m.SetStartColor2(95); }, 90, 90},
        ZoneCase{{"start2_below_min"}, [](LEDMeterModel& m) { m.SetStartColor2(-10); }, 0, 90},
        ZoneCase{{"start3_below_start2"}, [](LEDMeterModel& m) { m.SetStartColor3(50); }, 75, 75},
        ZoneCase{{"start3_above_max"}, [](LEDMeterModel& m) { m.SetStartColor3(500); }, 75, 100},
        ZoneCase{{"position_leaves_zones_alone"}, [](LEDMeterModel& m) { m.SetPosition(95); }, 75, 90}),
    testing_support::CaseName());

}  // namespace
}  // namespace tempest
