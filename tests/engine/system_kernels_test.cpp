/*
 * Tests the system suite's kernels one by one against spy widgets. It covers the prime listing's
 * lines and bar steps, the sort array drawing, image inversion, the drawn quicksort's partial
 * rearrangement and call count, the WaveTAK counters and display, and the two timer animations.
 * The animations are driven by firing their timers by hand. The last test checks that destroying a
 * SystemSuite detaches the timer handlers, so later fires do nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/benchmark_data.h"
#include "engine/drawn_sorts.h"
#include "engine/sorts.h"
#include "engine/system_suite.h"
#include "engine/test_animations.h"
#include "engine/wave_tak.h"
#include "spy_view.h"
#include "support/temp_folder.h"

namespace tempest {
namespace {

using testing::SpyBar;
using testing::SpyGauge;
using testing::SpyListBox;
using testing::SpyMeter;
using testing::SpyView;

TEST(PrimeListing, CandidatesAndPrimesAsPlainDecimalLines) {
    SpyListBox candidates, primes;
    SpyBar bar;
    // The candidate list must hold exactly 99999983 through 100000000 as plain decimal text, the
    // prime list the eighteen values below, and the bar must show 100 steps.
    PrimeListing(candidates, primes, bar);
    std::vector<std::string> expectedCandidates;
    for (int n = 99999983; n <= 100000000; ++n) expectedCandidates.push_back(std::to_string(n));
    EXPECT_EQ(candidates.lines, expectedCandidates);
    EXPECT_EQ(primes.lines, (std::vector<std::string>{"99999611", "99999617", "99999623", "99999643", "99999677",
                                                       "99999703", "99999721", "99999773", "99999787", "99999821",
                                                       "99999827", "99999839", "99999847", "99999931", "99999941",
                                                       "99999959", "99999971", "99999989"}));
    EXPECT_EQ(bar.steps, 100);
}

// Surface column x shows SortArray[1 + 114x]: black from y = 199 up to the line's end, exclusive.
TEST(DrawSortArray, LineEndsFollowTheSampledValues) {
    BenchmarkData data;
    // Filling with 40000 makes every untouched column draw nothing, so only the three chosen
    // columns can turn black.
    std::fill(data.SortArray.begin(), data.SortArray.end(), 40000);
    data.SortArray[1 + 114 * 3] = 1;        // full line
    data.SortArray[1 + 114 * 4] = 20000;    // ends at y = 100
    data.SortArray[1 + 114 * 5] = 39999;    // ends at y = 199: nothing inside the surface
    Surface surface(350, 200);
    DrawSortArray(surface, data);
    auto blackRows = [&](int x) {
        int rows = 0;
        for (int y = 0; y < 200; ++y) rows += surface.GetPixel(x, y) == kBlack;
        return rows;
    };
    EXPECT_EQ(blackRows(0), 0);  // 40000 gives a line of length zero at the bottom edge
    EXPECT_EQ(blackRows(3), 199);
    EXPECT_EQ(surface.GetPixel(3, 0), kPageBackground);
    // 20000 ends at y = 100, so the line runs from 199 up to, but not including, 100. That gives
    // 99 black rows, with 101 black and 100 still background.
    EXPECT_EQ(blackRows(4), 99);
    EXPECT_EQ(surface.GetPixel(4, 101), kBlack);
    EXPECT_EQ(surface.GetPixel(4, 100), kPageBackground);
    EXPECT_EQ(blackRows(5), 0);
}

TEST(InvertImage, SwapsBlackAndEverythingElse) {
    Surface surface(350, 200);
    surface.SetPixel(10, 10, kBlack);
    surface.SetPixel(349, 199, kBlack);
    surface.SetPixel(20, 20, 0x123456);
    // Besides the black pixels turning to background and the coloured one turning black, the
    // untouched background at 0,0 must become black too.
    InvertImage(surface);
    EXPECT_EQ(surface.GetPixel(10, 10), kPageBackground);
    EXPECT_EQ(surface.GetPixel(349, 199), kPageBackground);
    EXPECT_EQ(surface.GetPixel(20, 20), kBlack);
    EXPECT_EQ(surface.GetPixel(0, 0), kBlack);
}

TEST(QuickSortDrawn, SmallRangesAsTheStatedPartitionLeavesThem) {
    struct Case { std::vector<int> values; std::vector<int> expected; int calls; };
    // Each case copies its values into SortArray from index 1 and passes the range 1..n. The
    // expected arrays and drawing counts record what the partition leaves, not a sorted order.
    const Case cases[] = {
        {{5, 1, 4, 2, 3}, {4, 1, 3, 2, 5}, 2},
        {{7}, {7}, 1},                          // lo = hi: one drawing, nothing moves
        {{1, 2, 3, 4}, {4, 1, 3, 2}, 2},        // not sorted: 1 is never moved again
        {{2, 1}, {2, 1}, 1},                    // the smaller element never moves
    };
    for (const Case& c : cases) {
        BenchmarkData data;
        std::copy(c.values.begin(), c.values.end(), data.SortArray.begin() + 1);
        Surface surface(350, 200);
        const int hi = int(c.values.size());
        EXPECT_EQ(QuickSortDrawn(data, surface, 1, hi), c.calls);
        EXPECT_EQ(std::vector<int>(data.SortArray.begin() + 1, data.SortArray.begin() + 1 + hi), c.expected);
        EXPECT_EQ(surface.GetPixel(0, 199), kBlack);  // drew: SortArray[1] is small
    }
}

TEST(QuickSortDrawn, FullRangeKeepsTheValuesButDoesNotSort) {
    BenchmarkData data;
    FillSortArray(data);
    std::vector<int> before(data.SortArray.begin() + 1, data.SortArray.end());
    Surface surface(350, 200);
    // Runs over the whole array after FillSortArray. The result must be a permutation of the input
    // that is not sorted, and the drawing count is pinned at 25429.
    const int calls = QuickSortDrawn(data, surface, 1, kSortSize);
    std::vector<int> after(data.SortArray.begin() + 1, data.SortArray.end());
    EXPECT_FALSE(std::is_sorted(after.begin(), after.end()));
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
    EXPECT_EQ(calls, 25429);  // from a fresh generator
}

TEST(WaveTak, CountersFollowTheirRule) {
    struct Expected { int round, a, b, c; };
    // Each entry gives a, b and c after that many Advance calls. b equals the round, and c cycles
    // through 1 to 6. a restarts at 1 after 15 rounds and again after a further 20.
    const Expected rounds[] = {{1, 1, 1, 1}, {6, 6, 6, 6}, {7, 7, 7, 1}, {15, 15, 15, 3},
                               {16, 1, 16, 4}, {21, 6, 21, 3}, {35, 20, 35, 5}, {36, 1, 36, 6}};
    WaveTakCounters counters;
    int round = 0;
    for (const Expected& e : rounds) {
        while (round < e.round) counters.Advance(), ++round;
        EXPECT_EQ(counters.a, e.a) << "round " << e.round;
        EXPECT_EQ(counters.b, e.b) << "round " << e.round;
        EXPECT_EQ(counters.c, e.c) << "round " << e.round;
        EXPECT_LE(counters.a, counters.b);  // so Tak returns c at once
    }
}

TEST(WaveTak, DrivesBarGaugeAndMeters) {
    SpyBar bar;
    SpyGauge gauge;
    SpyMeter meter2, meter3, meter4;
    // Over the run the bar takes 5000 steps, the gauge's total reaches 5000, and meter3 records
    // one position per round. Round 1 gives 5, 7 and 17 for meter3, meter2 and meter4.
    WaveTak(bar, gauge, meter2, meter3, meter4);
    EXPECT_EQ(bar.steps, 5000);
    EXPECT_EQ(gauge.added, 5000);
    ASSERT_EQ(meter3.positions.size(), 5000u);
    EXPECT_EQ((std::vector<int>{meter3.positions[0], meter2.positions[0], meter4.positions[0]}),
              (std::vector<int>{5, 7, 17}));
    // Round 15 asks for 75, 105 and 255; the meters show their limit of 100.
    EXPECT_EQ((std::vector<int>{meter3.positions[14], meter2.positions[14], meter4.positions[14]}),
              (std::vector<int>{75, 105, 255}));
}

TEST(TestAnimations, TriPasCountsRowsThenNumbersAndStopsAfter45Ticks) {
    SpyView view;
    BenchmarkData data;
    TestAnimations animations(view, data);
    animations.StartTriPas();
    // Sixty fires are more than the animation needs. The counter stopping at 45 and the timer
    // ending disabled show that it stops itself, after 30 row texts and 15 number texts.
    for (int tick = 0; tick < 60; ++tick) view.timer2.Fire();
    EXPECT_EQ(animations.TriPasCounter(), 45);
    EXPECT_FALSE(view.timer2.enabled);
    EXPECT_EQ(view.pageLabels[30].text, "Reihe: 30");
    EXPECT_EQ(view.pageLabels[30].history.size(), 30u);
    EXPECT_EQ(view.pageLabels[31].text, "Zahl: 15");
    EXPECT_EQ(view.pageLabels[31].history.size(), 15u);
}

TEST(TestAnimations, MatixFillsFiveDigitsPerListAndDrawsFromTheSharedGenerator) {
    SpyView view;
    BenchmarkData data;
    TestAnimations animations(view, data);
    animations.StartMatix();
    view.timer3.Fire();  // m = 0 adds nothing
    for (const SpyListBox& list : view.listBoxes) EXPECT_TRUE(list.lines.empty());
    view.timer3.Fire();  // m = 1: ListBox1, then ListBox6
    EXPECT_EQ(view.listBoxes[0].lines.size(), 1u);
    EXPECT_EQ(view.listBoxes[5].lines.size(), 1u);
    for (int tick = 3; tick <= 51; ++tick) view.timer3.Fire();
    EXPECT_TRUE(view.timer3.enabled);  // the 51st tick (m = 50) adds the last digit
    view.timer3.Fire();                // m = 51 adds nothing and stops
    EXPECT_FALSE(view.timer3.enabled);
    // Each of the first 15 lists must get five binary digits, 75 in all.
    for (int list = 0; list < 15; ++list) {
        EXPECT_EQ(view.listBoxes[list].lines.size(), 5u) << "ListBox" << list + 1;
        for (const std::string& digit : view.listBoxes[list].lines) EXPECT_TRUE(digit == "0" || digit == "1");
    }
    // Replaying 75 draws on a new BenchmarkData must reach the same state, so each digit used
    // exactly one draw from the shared generator in data.
    BenchmarkData reference;
    for (int draw = 0; draw < 75; ++draw) AdvanceRandom(reference);
    EXPECT_EQ(data.RandomState, reference.RandomState);
}

// A host keeps pumping after a run; the timers must not call into a suite that is gone.
TEST(TestAnimations, TheirHandlersGoWithTheSuite) {
    testing::SuiteWorld world;
    SpyView& view = world.view;
    // The suite is built from SuiteWorld's context, so it uses the spy view's timers.
    auto suite = std::make_unique<SystemSuite>(world.Context());
    suite->Animations().StartTriPas();
    suite->Animations().StartMatix();
    ASSERT_TRUE(view.timer2.handler && view.timer3.handler);
    // Destroying the suite must clear both handlers and disable both timers. The fires after that
    // must leave the TriPAS label untouched.
    suite.reset();
    EXPECT_FALSE(view.timer2.handler || view.timer3.handler);
    EXPECT_FALSE(view.timer2.enabled || view.timer3.enabled);
    view.timer2.Fire();
    view.timer3.Fire();
    EXPECT_TRUE(view.pageLabels[30].history.empty());
}

}  // namespace
}  // namespace tempest
