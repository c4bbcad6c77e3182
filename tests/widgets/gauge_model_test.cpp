/*
 * Checks GaugeModel's arithmetic. Progress is clamped into the bounds, and the percentage is
 * truncated and computed without overflow even across the full int range. SetProgress reports
 * whether the percentage moved, and AddToProgress stops at the limits. New bounds pull the
 * progress in, and a bound on the wrong side throws ValueRangeError naming the allowed range while
 * changing nothing.
 */
#include "widgets/gauge_model.h"

#include <gtest/gtest.h>

#include <climits>

#include "case_table.h"

namespace tempest {
namespace {

GaugeModel Gauge(int min, int max, int progress) {
    GaugeModel gauge;
    // The maximum is raised to INT_MAX first so that any minimum can be set, since a minimum above
    // the current maximum throws; the real maximum follows, then the progress.
    gauge.SetMaxValue(INT_MAX);
    gauge.SetMinValue(min);
    gauge.SetMaxValue(max);
    gauge.SetProgress(progress);
    return gauge;
}

struct PercentCase : testing_support::NamedCase {
    int min, max, progress;
    int stored, percent;
};

class GaugePercent : public testing::TestWithParam<PercentCase> {};

TEST_P(GaugePercent, ClampsAndTruncates) {
    const PercentCase& c = GetParam();
    const GaugeModel gauge = Gauge(c.min, c.max, c.progress);
    EXPECT_EQ(gauge.Progress(), c.stored);
    EXPECT_EQ(gauge.PercentDone(), c.percent);
}

// Worked rows: 2 in 0 to 3 is 66.7 %, truncated to 66; 0 in -100 to 100 is 100 / 200, so 50; an
// empty range gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, GaugePercent,
    testing::Values(PercentCase{{"half_of_wavetak"}, 0, 5000, 2500, 2500, 50},
                    PercentCase{{"truncates"}, 0, 3, 2, 2, 66},
                    PercentCase{{"above_max"}, 0, 100, 140, 100, 100},
                    PercentCase{{"below_min"}, 10, 20, 5, 10, 0},
                    PercentCase{{"offset_range"}, -100, 100, 0, 0, 50},
                    PercentCase{{"empty_range"}, 7, 7, 7, 7, 0},
                    // (progress - min) * 100 needs more than 32 bits here.
                    PercentCase{{"wide_range"}, 0, 2000000000, 1500000000, 1500000000, 75},
                    PercentCase{{"full_int_range"}, INT_MIN, INT_MAX, INT_MAX, INT_MAX, 100}),
    testing_support::CaseName());

TEST(GaugeModel, ProgressReportsARepaintOnlyWhenThePercentageMoves) {
    GaugeModel gauge = Gauge(0, 5000, 0);
    // With 5000 steps one percent is 50, so 0 and 49 both mean 0 % and return false. 50 reaches 1
    // % and returns true, while the stored progress follows every call.
    EXPECT_FALSE(gauge.SetProgress(0));
    EXPECT_FALSE(gauge.SetProgress(49));  // still 0 %
    EXPECT_EQ(gauge.Progress(), 49);
    EXPECT_TRUE(gauge.SetProgress(50));
}

TEST(GaugeModel, AddToProgressStopsAtTheLimits) {
    GaugeModel gauge = Gauge(0, 5000, 5000);
    // Adding past either limit stops there: 5000 + 1 stays 5000, and 5000 - 6000 stops at 0.
    gauge.AddToProgress(1);
    EXPECT_EQ(gauge.Progress(), 5000);
    EXPECT_EQ(gauge.PercentDone(), 100);
    gauge.AddToProgress(-6000);
    EXPECT_EQ(gauge.Progress(), 0);
}

TEST(GaugeModel, AddToProgressDoesNotWrapAround) {
    GaugeModel gauge = Gauge(0, INT_MAX, INT_MAX - 1);
    // INT_MAX - 1 + INT_MAX would overflow int; the progress must land on the limit instead, as
    // must INT_MIN + 1 + INT_MIN below.
    gauge.AddToProgress(INT_MAX);
    EXPECT_EQ(gauge.Progress(), INT_MAX);
    gauge = Gauge(INT_MIN, 0, INT_MIN + 1);
    gauge.AddToProgress(INT_MIN);
    EXPECT_EQ(gauge.Progress(), INT_MIN);
}

TEST(GaugeModel, NewBoundsPullTheProgressIn) {
    GaugeModel gauge = Gauge(0, 100, 50);
    // Lowering the maximum to 40 drags progress 50 down to 40; raising the minimum to 45 later
    // drags it up from 40 to 45.
    gauge.SetMaxValue(40);
    EXPECT_EQ(gauge.Progress(), 40);
    gauge.SetMinValue(40);
    gauge.SetMaxValue(60);
    gauge.SetMinValue(45);
    EXPECT_EQ(gauge.Progress(), 45);
}

struct RangeErrorCase : testing_support::NamedCase {
    int min, max;
    bool setMin;
    int value;
    const char* message;
};

class GaugeRangeErrors : public testing::TestWithParam<RangeErrorCase> {};

TEST_P(GaugeRangeErrors, CarryTheFilledTextAndChangeNothing) {
    const RangeErrorCase& c = GetParam();
    // The gauge starts at its minimum, so the only change under test is the bound.
    GaugeModel gauge = Gauge(c.min, c.max, c.min);
    try {
        // Both branches are void calls; a call that returns normally falls through to FAIL.
        c.setMin ? gauge.SetMinValue(c.value) : gauge.SetMaxValue(c.value);
        FAIL() << "no error";
    } catch (const ValueRangeError& error) {
        EXPECT_STREQ(error.what(), c.message);
    }
    // A thrown error must leave both bounds as they were.
    EXPECT_EQ(gauge.MinValue(), c.min);
    EXPECT_EQ(gauge.MaxValue(), c.max);
}

// The message gives the range the value was allowed in. For a new minimum, that is -2147483647 up
// to the current maximum minus 1, so 0 to 100 with a new minimum of 101 names 99. For a new
// maximum, it is the current minimum plus 1 up to 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Table, GaugeRangeErrors,
    testing::Values(
        RangeErrorCase{{"min_above_max"}, 0, 100, true, 101, "Wert muß zwischen -2147483647 und 99 liegen"},
        RangeErrorCase{{"max_below_min"}, 0, 100, false, -1, "Wert muß zwischen 1 und 2147483647 liegen"},
        RangeErrorCase{{"max_below_min_of_wavetak"}, 10, 5000, false, 5, "Wert muß zwischen 11 und 2147483647 liegen"},
        // The bounds beside the extremes are written out without wrapping around.
        RangeErrorCase{{"min_above_lowest_max"}, INT_MIN, INT_MIN, true, 0,
                       "Wert muß zwischen -2147483647 und -2147483649 liegen"},
        RangeErrorCase{{"max_below_highest_min"}, INT_MAX, INT_MAX, false, 0,
                       "Wert muß zwischen 2147483648 und 2147483647 liegen"}),
    testing_support::CaseName());

TEST(GaugeModel, EqualBoundsAreAllowed) {
    GaugeModel gauge;
    // A default gauge runs from 0 to 100, so 100 is an allowed minimum; progress is pulled up to
    // it, and the now empty range reads 0 %.
    gauge.SetMinValue(100);
    EXPECT_EQ(gauge.MinValue(), 100);
    EXPECT_EQ(gauge.Progress(), 100);
    EXPECT_EQ(gauge.PercentDone(), 0);
    EXPECT_NO_THROW(gauge.SetMaxValue(100));
}

}  // namespace
}  // namespace tempest
