/*
 * Runs the CPU suite once for the whole fixture with a scripted clock and a spy view. It records a
 * Reading at every time-of-day read. Readings come in pairs, marking the start and end of each
 * step's timed window. The tests check what changed inside and between windows, the final table,
 * labels, bars, page visits and stored record. A separate run covers the user declining.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "engine/benchmark_data.h"
#include "engine/cpu_suite.h"
#include "records/profile_file.h"
#include "spy_view.h"
#include "support/temp_folder.h"

namespace tempest {
namespace {

using testing::SpyView;

// What the view and the data looked like at one time-of-day reading.
struct Reading {
    long barSteps;
    // Bar1's settings plus all of bar2's settings and steps, so any driver update to a bar inside
    // a window shows here.
    long barSettings;
    std::size_t labelChanges;
    std::size_t tableWrites;
    std::vector<std::int32_t> sortArray;
    std::vector<Colour> paintBox1;
};

// One full run with a clock that makes every step last exactly one second.
class CpuSuiteRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        run_ = new CpuSuiteRun::Result;
        Result& r = *run_;
        // Times are fractions of a day, so 1/86400 makes each reading one second later than the
        // last.
        r.clock.stepPerReading = 1.0 / 86400;
        // Captures r by reference; it lives on the heap until TearDownTestSuite.
        r.clock.onTimeOfDay = [&r] {
            r.readings.push_back({r.view.bar1.steps, r.view.bar1.settings + r.view.bar2.settings + r.view.bar2.steps,
                                  r.view.label3.history.size() + r.view.label21.history.size(),
                                  r.view.table.cells.size(), r.data.SortArray, r.view.paintBox1.Pixels()});
        };
        // Makes the table show times as "1157,407 ms".
        r.view.separator = ',';
        CpuSuite test(r.Context());
        // Runs once for all tests; they share run_ and only read it.
        r.ran = test.Run();
        r.times = test.StepTimes();
    }
    static void TearDownTestSuite() { delete run_; }

    struct Result : testing::SuiteWorld {
        std::vector<Reading> readings;
        bool ran = false;
        std::array<long double, kCpuSteps> times{};
    };
    static Result* run_;
    // Step 1 uses readings 0 and 1, and step s uses 2(s − 1) and 2(s − 1) + 1.
    const Reading& Start(int step) { return run_->readings[2 * (step - 1)]; }
    const Reading& End(int step) { return run_->readings[2 * (step - 1) + 1]; }
};
CpuSuiteRun::Result* CpuSuiteRun::run_ = nullptr;

// Bar steps and settings inside a window are the kernels' own: the fractals
// set position and maximum themselves; the driver sets nothing in there.
TEST_F(CpuSuiteRun, TimedWindowsHoldOnlyTheKernelsWithTheirOwnBarWork) {
    ASSERT_TRUE(run_->ran);
    ASSERT_EQ(run_->readings.size(), 2u * kCpuSteps);
    // The 349 of steps 10 and 11 matches the fractal kernel tests: one bar step per column after
    // the first of 350.
    const long expectedSteps[kCpuSteps] = {0, 0, 100, 1100, 1083, 39999, 0, 0, 39999, 349, 349, 1500};
    const long expectedSettings[kCpuSteps] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0};
    for (int step = 1; step <= kCpuSteps; ++step) {
        EXPECT_EQ(End(step).barSteps - Start(step).barSteps, expectedSteps[step - 1]) << "step " << step;
        EXPECT_EQ(End(step).barSettings - Start(step).barSettings, expectedSettings[step - 1]) << "step " << step;
        // Labels and table cells are never updated while a step is being timed.
        EXPECT_EQ(End(step).labelChanges, Start(step).labelChanges) << "step " << step;
        EXPECT_EQ(End(step).tableWrites, Start(step).tableWrites) << "step " << step;
    }
}

TEST_F(CpuSuiteRun, SortsSortTheArrayFilledBeforeTheirWindow) {
    for (int step : {6, 8, 9}) {
        std::vector<std::int32_t> before = Start(step).sortArray, after = End(step).sortArray;
        // Reading 2(s − 1) − 1 is the previous step's end, so a difference there shows a refill
        // between windows.
        EXPECT_NE(before, run_->readings[2 * (step - 1) - 1].sortArray) << "refilled before step " << step;
        // Index 0 is left out; the array is used from index 1, as in the kernel tests.
        EXPECT_TRUE(std::is_sorted(after.begin() + 1, after.end())) << "step " << step;
        // Sorting the copy and comparing checks that the kernel only reordered the values.
        std::sort(before.begin() + 1, before.end());
        EXPECT_EQ(before, after) << "same values after step " << step;
    }
}

TEST_F(CpuSuiteRun, LoopsDrawsInBlackOnTheRecolouredBackground) {
    const std::vector<Colour>& picture = End(5).paintBox1;
    std::set<Colour> colours(picture.begin(), picture.end());
    // The surface is 350 by 200, indexed y · 350 + x.
    EXPECT_EQ(colours, (std::set<Colour>{0x000000, 0xF5F4F3}));
    EXPECT_EQ(picture[0], 0x000000u);                      // rectangle corner
    EXPECT_EQ(picture[199 * 350 + 349], 0x000000u);        // opposite corner
    EXPECT_EQ(picture[100 * 350 + 320], 0xF5F4F3u);        // right of the parallelogram
    EXPECT_EQ(picture[170 * 350 + 300], 0x000000u);        // its lower right corner
    // Repainted after the step: the surface is back to its page's background.
    EXPECT_EQ(run_->view.paintBox1.GetPixel(0, 0), kPageBackground);
}

TEST_F(CpuSuiteRun, FractalsLeaveTheFirstRowAndColumnOfTheirSurface) {
    const Surface& surface = run_->view.paintBox2;
    // The fractals never write row 0 or column 0, so these keep the page background.
    for (int x = 0; x < 350; ++x) EXPECT_EQ(surface.GetPixel(x, 0), kPageBackground);
    for (int y = 0; y < 200; ++y) EXPECT_EQ(surface.GetPixel(0, y), kPageBackground);
    EXPECT_NE(surface.GetPixel(349, 199), kPageBackground);
}

TEST_F(CpuSuiteRun, TableLabelsAndBarsAsTheUserSeesThem) {
    const SpyView& view = run_->view;
    EXPECT_EQ(view.table.cells.at({0, 0}), " Test");
    EXPECT_EQ(view.table.cells.at({1, 0}), " Zeit");
    EXPECT_EQ(view.table.cells.at({2, 0}), " Wichtung");
    EXPECT_EQ(view.table.cells.at({0, 4}), " Matrizenmultiplikation");
    // Weights are fixed texts with a point even though the separator is ','.
    EXPECT_EQ(view.table.cells.at({2, 12}), "   0.20");
    EXPECT_EQ(view.table.cells.at({2, 2}), "   0.08");
    for (int row = 1; row <= kCpuSteps; ++row) {
        // One second is 1,157,407 units, shown divided by 1000 with the ',' separator.
        EXPECT_EQ(view.table.cells.at({1, row}), "   1157,407 ms") << "row " << row;
        EXPECT_EQ(run_->times[row - 1], 1157407);
    }
    EXPECT_TRUE(view.table.selectionHidden);
    EXPECT_EQ(view.pages, std::vector<Page>{Page::cpumain});
    ASSERT_EQ(view.events.size(), 3u);
    EXPECT_EQ(view.events[0],
              "ask Test starten?|Schließen Sie alle nicht benötigten Anwendungen.\rDrücken Sie während des Testes "
              "keine Taste.\r\rWollen Sie fortfahren?");
    EXPECT_EQ(view.events[1], "enter");
    EXPECT_EQ(view.events[2], "leave");
    EXPECT_EQ(view.label3.history.front(), "1/12 - Fibonacci");
    EXPECT_EQ(view.label3.history[6], "7/12 - Regula Falsi");
    EXPECT_EQ(view.label3.history.back(), "Test beendet");
    // Twelve captions of the form "k/12 - name", then "Test beendet".
    EXPECT_EQ(view.label3.history.size(), 13u);
    // 34560 is the score when every step takes 1,157,407 units, as math_test shows.
    EXPECT_EQ(view.label21.text, "Dein Ergebnis: 34560 teps");
    EXPECT_EQ(view.label13.text, "CPU-Test: 34560 teps");
    EXPECT_EQ(view.bar2.steps, 12);
    EXPECT_EQ(view.bar1.maximum, 1500);
    EXPECT_EQ(view.bar1.position, 1500);
    EXPECT_EQ(run_->pump.calls, kCpuSteps);  // one Delay(1) per step
}

TEST_F(CpuSuiteRun, NewRecordIsStoredEncoded) {
    // 34560 · 4 + 2048 = 140288.
    EXPECT_EQ(ProfileFile(run_->recordsFile).ReadInteger("results", "cput", 0), 34560 * 4 + 2048);
}

// Declining only resets both bars and the result label. The table keeps its one preset cell, no
// page is shown, the random state stays 0 and no records file appears.
TEST(CpuSuiteDeclined, AnsweringNoChangesNothingButBarsAndResult) {
    testing::SuiteWorld world;
    SpyView& view = world.view;
    view.answerYes = false;
    view.bar1.position = 33;
    view.bar2.position = 5;
    view.label21.text = "Dein Ergebnis: 1 teps";
    view.table.cells[{1, 3}] = "   12 ms";
    CpuSuite test(world.Context());
    EXPECT_FALSE(test.Run());
    EXPECT_EQ(view.bar1.position, 0);
    EXPECT_EQ(view.bar2.position, 0);
    EXPECT_EQ(view.label21.text, "");
    EXPECT_EQ(view.table.cells.size(), 1u);
    EXPECT_TRUE(view.label3.history.empty());
    EXPECT_TRUE(view.pages.empty());
    EXPECT_EQ(world.data.RandomState, 0u);
    EXPECT_FALSE(std::filesystem::exists(world.recordsFile));
}

}  // namespace
}  // namespace tempest
