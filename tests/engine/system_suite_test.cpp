/*
 * Runs one full SystemSuite once for the whole fixture. The tests then check pages, status texts,
 * what happened inside each timed window, when the animations finished, the score and the stored
 * record. The scripted clock's time-of-day observer alternates between opening and closing a
 * window, taking view counts at each. Each timed step therefore yields one difference of Counts.
 * Separate tests cover SystemScore, the record update through ComputeSystemScore, and a declined
 * run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/error.h"
#include "engine/benchmark_data.h"
#include "engine/system_suite.h"
#include "records/profile_file.h"
#include "spy_view.h"
#include "support/temp_folder.h"

namespace tempest {
namespace {

using testing::TempFolder;
using testing::SpyView;

// Counts of what the view saw up to one time-of-day reading.
struct Counts {
    long barSteps = 0;
    long barSettings = 0;  // both bars' settings and the overall bar's steps
    std::size_t pagesShown = 0;
    std::size_t statusChanges = 0;
    std::size_t pageLabelChanges = 0;
    std::size_t listLines = 0;  // lines added to any list box
    long meterAndGaugeChanges = 0;

    // Sums what each spy has recorded so far. The difference of two snapshots gives what happened
    // between them.
    static Counts Of(const SpyView& view) {
        Counts c;
        c.barSteps = view.bar1.steps;
        c.barSettings = view.bar1.settings + view.bar2.settings + view.bar2.steps;
        c.pagesShown = view.pages.size();
        c.statusChanges = view.label3.history.size();
        for (const auto& [number, label] : view.pageLabels) c.pageLabelChanges += label.history.size();
        for (const auto& list : view.listBoxes) c.listLines += list.added;
        // Meters count one per position call, while the gauge contributes the total value it was
        // given.
        c.meterAndGaugeChanges = long(view.meter2.positions.size() + view.meter3.positions.size() +
                                      view.meter4.positions.size()) + view.gauge.added;
        return c;
    }
    Counts operator-(const Counts& o) const {
        return {barSteps - o.barSteps, barSettings - o.barSettings, pagesShown - o.pagesShown,
                statusChanges - o.statusChanges, pageLabelChanges - o.pageLabelChanges, listLines - o.listLines,
                meterAndGaugeChanges - o.meterAndGaugeChanges};
    }
};

// One full run: every tick-count reading advances the clock by 1 ms, so the
// waits pass at once while the timers fire on every pump call.
class SystemSuiteRun : public ::testing::Test {
protected:
    // Derives from SuiteWorld so the run's view, clock, pump and records file outlive
    // SetUpTestSuite and can be inspected by every test.
    struct Result : testing::SuiteWorld {
        std::vector<Counts> windows;  // what changed inside each timed window
        std::vector<std::size_t> matixLinesAtWindowStart;
        bool ran = false;
        std::array<std::int32_t, kSystemSteps> times{};
    };

    // Runs once for all tests of the fixture. The result lives in a heap object that
    // TearDownTestSuite deletes.
    static void SetUpTestSuite() {
        run_ = new Result;
        Result& r = *run_;
        // Seeds precord with 2048 before the run; ScoreAndRecordWithItsCheckValue later expects it
        // replaced.
        ProfileFile(r.recordsFile).WriteInteger("results", "precord", 2048);
        // Each reading adds 1/86400 of a day, so the two readings around a timed step are one
        // second apart.
        r.clock.stepPerReading = 1.0 / 86400;
        // Both animation timers fire on every pump call, so the animations progress during the
        // suite's waits.
        r.pump.timers = {&r.view.timer2, &r.view.timer3};
        bool atStart = true;
        Counts start;
        // The mutable lambda keeps its own copies of atStart and start between calls. The first
        // reading of each pair takes a snapshot and records the MatiX list total; the second
        // stores the difference.
        r.clock.onTimeOfDay = [&r, atStart, start]() mutable {
            if (atStart) {
                start = Counts::Of(r.view);
                std::size_t lines = 0;
                for (int list = 0; list < 15; ++list) lines += r.view.listBoxes[list].lines.size();
                r.matixLinesAtWindowStart.push_back(lines);
            } else {
                r.windows.push_back(Counts::Of(r.view) - start);
            }
            atStart = !atStart;
        };
        // Run and StepTimes are read while the suite still exists; it is destroyed at the end of
        // this scope.
        SystemSuite test(r.Context());
        r.ran = test.Run();
        r.times = test.StepTimes();
    }
    static void TearDownTestSuite() { delete run_; }
    static Result* run_;
};
SystemSuiteRun::Result* SystemSuiteRun::run_ = nullptr;

TEST_F(SystemSuiteRun, StepsRunOnTheirPagesWithTheirStatusTexts) {
    ASSERT_TRUE(run_->ran);
    const SpyView& view = run_->view;
    // Steps 6 to 10 share the syspb page, so it is shown five times in a row.
    EXPECT_EQ(view.pages, (std::vector<Page>{Page::fite, Page::tripas, Page::prime, Page::matix, Page::cpupb,
                                             Page::syspb, Page::syspb, Page::syspb, Page::syspb, Page::syspb,
                                             Page::systak}));
    // Twelve status texts: one per step and a final one.
    EXPECT_EQ(view.label3.history,
              (std::vector<std::string>{"1/11 - fiTE", "2/11 - TriPAS", "3/11 - PrimeE", "4/11 - MatiX",
                                        "5/11 - LupinX", "6/11 - TECsort I", "7/11 - TECsort II",
                                        "8/11 - TECsort III", "9/11 - FracM", "10/11 - FracJ", "11/11 - WaveTAK",
                                        "Test beendet"}));
    EXPECT_EQ(view.pageLabels.at(45).history,
              (std::vector<std::string>{"LupinX", "TECsort I", "TECsort II", "TECsort III", "FracM", "FracJ"}));
    EXPECT_EQ(view.pageLabels.at(38).text, "Ergebnis: 433494437");
    EXPECT_EQ(view.pageLabels.at(33).text, "155117520");
    EXPECT_TRUE(view.pageLabels.at(33).visible);
    EXPECT_TRUE(view.pageLabels.at(43).visible);
    // Index 17 selects the last of eighteen lines in both lists. ListBox17, at index 16, ends with
    // the last listed prime.
    EXPECT_EQ(view.listBoxes[15].selected, 17);
    EXPECT_EQ(view.listBoxes[16].selected, 17);
    EXPECT_EQ(view.listBoxes[16].lines.back(), "99999989");
    EXPECT_EQ(view.bar2.steps, 11);
    // Of the three events, only the second and third are checked by name: entering and leaving the
    // busy state.
    EXPECT_EQ(view.events.size(), 3u);
    EXPECT_EQ(view.events[1], "enter");
    EXPECT_EQ(view.events[2], "leave");
}

// Inside a window only the kernel's own display work happens: fiTE and TriPAS
// write their result labels, PrimeE fills its two lists, the fractals set the
// bar, WaveTAK drives gauge and meters; no page, status or driver setting.
TEST_F(SystemSuiteRun, TimedWindowsHoldTheKernelsWithTheirOwnDisplayWork) {
    struct Expected { long barSteps, barSettings; std::size_t pageLabelChanges, listLines; long meterAndGauge; };
    // Each row lists bar steps, bar settings, page label changes, list lines and meter-plus-gauge
    // changes for one step. PrimeE adds 36 list lines: 18 candidates and 18 primes. WaveTAK's
    // 20000 is 3 × 5000 meter positions plus a gauge total of 5000.
    const Expected expected[kSystemSteps] = {
        {0, 0, 1, 0, 0},     {0, 0, 1, 0, 0},  {100, 0, 0, 36, 0}, {1100, 0, 0, 0, 0},
        {1083, 0, 0, 0, 0},  {39999, 0, 0, 0, 0}, {0, 0, 0, 0, 0},  {39999, 0, 0, 0, 0},
        {349, 2, 0, 0, 0},   {349, 2, 0, 0, 0}, {5000, 0, 0, 0, 20000}};
    ASSERT_EQ(run_->windows.size(), std::size_t(kSystemSteps));
    for (int i = 0; i < kSystemSteps; ++i) {
        const Counts& w = run_->windows[i];
        EXPECT_EQ(w.barSteps, expected[i].barSteps) << "step " << i + 1;
        EXPECT_EQ(w.barSettings, expected[i].barSettings) << "step " << i + 1;
        EXPECT_EQ(w.pageLabelChanges, expected[i].pageLabelChanges) << "step " << i + 1;
        EXPECT_EQ(w.listLines, expected[i].listLines) << "step " << i + 1;
        EXPECT_EQ(w.meterAndGaugeChanges, expected[i].meterAndGauge) << "step " << i + 1;
        EXPECT_EQ(w.pagesShown, 0u) << "step " << i + 1;
        EXPECT_EQ(w.statusChanges, 0u) << "step " << i + 1;
        // Every window spans two readings one second apart, which the suite reports as 1157407
        // units per step.
        EXPECT_EQ(run_->times[i], 1157407) << "step " << i + 1;
    }
}

TEST_F(SystemSuiteRun, AnimationsFinishInTheirWaitsBeforeTheTimedWork) {
    // The TriPAS and MatiX animations must have reached their end and stopped their timers during
    // the suite's waits.
    EXPECT_EQ(run_->view.pageLabels.at(30).text, "Reihe: 30");
    EXPECT_EQ(run_->view.pageLabels.at(31).text, "Zahl: 15");
    EXPECT_FALSE(run_->view.timer2.enabled);
    EXPECT_FALSE(run_->view.timer3.enabled);
    EXPECT_EQ(run_->matixLinesAtWindowStart[3], 75u);  // all digits drawn before MatiX's fill
}

TEST_F(SystemSuiteRun, ScoreAndRecordWithItsCheckValue) {
    // Eleven steps of 1,157,407 units each: 10^12 / 12,731,477 = 78,545.48.
    EXPECT_EQ(run_->view.label21.text, "Dein Ergebnis: 78545 teps");
    EXPECT_EQ(run_->view.label9.text, "Dein Rekord: 78545 teps");
    const ProfileFile file(run_->recordsFile);
    // 316228 is 78545 × 4 + 2048, the same relation the record test uses for its seed, and it
    // replaces the seeded 2048.
    EXPECT_EQ(file.ReadInteger("results", "precord", 0), 316228);
    EXPECT_EQ(file.ReadInteger("results", "precordraw", 0), 78545);
}

TEST(SystemScore, TenToTheTwelfthOverTheSum) {
    std::array<std::int32_t, kSystemSteps> times{};
    times.fill(0);
    times[0] = 115740740;  // 100 seconds in all
    // 10^12 / 115740740 is 8640.0.
    EXPECT_EQ(SystemScore(times), 8640);
    times[0] = 0;
    // A sum of zero must throw Error with its German message instead of returning a score.
    try {
        SystemScore(times);
        FAIL() << "a sum of 0 gave a score";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Gleitkommadivision durch Null");
    }
}

TEST(SystemRecord, OnlyAGreaterScoreWritesRecordAndCheckValue) {
    const TempFolder folder;
    const auto file = folder / "te3.ini";
    // Seeds a consistent pair: 8640 × 4 + 2048 = 36608 under precord and the raw 8640.
    ProfileFile(file).WriteInteger("results", "precord", 8640 * 4 + 2048);
    ProfileFile(file).WriteInteger("results", "precordraw", 8640);
    std::array<std::int32_t, kSystemSteps> times{};
    times[0] = 115740740;  // scores 8640, equal to the record
    SpyView view;
    view.label9.text = "Dein Rekord: 8640 teps";
    // An equal score only shows the result; label9 keeps its text and gets no new history.
    ComputeSystemScore(view, file, times);
    EXPECT_EQ(view.label21.text, "Dein Ergebnis: 8640 teps");
    EXPECT_TRUE(view.label9.history.empty());
    // Corrupting precordraw and rerunning with the equal score shows that nothing is written at
    // all.
    ProfileFile(file).WriteInteger("results", "precordraw", 1);  // a write would repair this
    ComputeSystemScore(view, file, times);
    EXPECT_EQ(ProfileFile(file).ReadInteger("results", "precordraw", 0), 1);

    // 10^12 / 115700000 = 8643.04, truncated to 8643. This beats 8640, so 8643 × 4 + 2048 = 36620
    // and the raw 8643 are written.
    times[0] = 115700000;  // a little faster: 8,643.04
    EXPECT_EQ(ComputeSystemScore(view, file, times), 8643);
    EXPECT_EQ(ProfileFile(file).ReadInteger("results", "precord", 0), 36620);
    EXPECT_EQ(ProfileFile(file).ReadInteger("results", "precordraw", 0), 8643);
    EXPECT_EQ(view.label9.text, "Dein Rekord: 8643 teps");
}

TEST(SystemSuiteDeclined, AnsweringNoChangesNothingAtAll) {
    testing::SuiteWorld world;
    SpyView& view = world.view;
    // Answering no must leave the bars, the result label, the pages and the records file
    // untouched, with a single event recorded.
    view.answerYes = false;
    view.bar1.position = 33;
    view.bar2.position = 5;
    view.label21.text = "Dein Ergebnis: 1 teps";
    SystemSuite test(world.Context());
    EXPECT_FALSE(test.Run());
    EXPECT_EQ(view.bar1.position, 33);
    EXPECT_EQ(view.bar2.position, 5);
    EXPECT_EQ(view.label21.text, "Dein Ergebnis: 1 teps");
    EXPECT_TRUE(view.label21.history.empty());
    EXPECT_TRUE(view.pages.empty());
    EXPECT_EQ(view.events.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(world.recordsFile));
}

}  // namespace
}  // namespace tempest
