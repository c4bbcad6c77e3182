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

namespace tempest {
namespace {

using testing::CountingPump;
using testing::FreshRecordsFile;
using testing::ScriptedClock;
using testing::SpyView;

// What changed inside one timed window.
struct Window {
    long barSteps = 0;
    std::size_t pagesShown = 0;
    std::size_t statusChanges = 0;
    std::uint32_t randomStateAtStart = 0;
};

// One full run: every tick-count reading advances the clock by 1 ms, so the
// waits pass at once while the timers fire on every pump call.
class SystemTestRun : public ::testing::Test {
protected:
    struct Result {
        SpyView view;
        BenchmarkData data;
        ScriptedClock clock;
        CountingPump pump;
        std::filesystem::path recordsFile;
        std::vector<Window> windows;
        std::vector<std::size_t> matixLinesAtWindowStart;
        bool ran = false;
        std::array<std::int32_t, kSystemSteps> times{};
    };

    static void SetUpTestSuite() {
        run_ = new Result;
        Result& r = *run_;
        r.recordsFile = FreshRecordsFile("system_run.ini");
        ProfileFile(r.recordsFile).WriteInteger("results", "precord", 2048);
        r.clock.stepPerReading = 1.0 / 86400;
        r.pump.timers = {&r.view.timer2, &r.view.timer3};
        bool atStart = true;
        r.clock.onTimeOfDay = [&r, atStart]() mutable {
            if (atStart) {
                r.windows.push_back({-r.view.bar1.steps, r.view.pages.size(), r.view.label3.history.size(),
                                     r.data.RandomState});
                std::size_t lines = 0;
                for (int list = 0; list < 15; ++list) lines += r.view.listBoxes[list].lines.size();
                r.matixLinesAtWindowStart.push_back(lines);
            } else {
                Window& w = r.windows.back();
                w.barSteps += r.view.bar1.steps;
                w.pagesShown = r.view.pages.size() - w.pagesShown;
                w.statusChanges = r.view.label3.history.size() - w.statusChanges;
            }
            atStart = !atStart;
        };
        SystemSuite test({r.view, r.data, r.clock, r.pump, r.recordsFile});
        r.ran = test.Run();
        r.times = test.StepTimes();
    }
    static void TearDownTestSuite() { delete run_; }
    static Result* run_;
};
SystemTestRun::Result* SystemTestRun::run_ = nullptr;

TEST_F(SystemTestRun, StepsRunOnTheirPagesWithTheirStatusTexts) {
    ASSERT_TRUE(run_->ran);
    const SpyView& view = run_->view;
    EXPECT_EQ(view.pages, (std::vector<Page>{Page::fite, Page::tripas, Page::prime, Page::matix, Page::cpupb,
                                             Page::syspb, Page::syspb, Page::syspb, Page::syspb, Page::syspb,
                                             Page::systak}));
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
    EXPECT_EQ(view.listBoxes[15].selected, 17);
    EXPECT_EQ(view.listBoxes[16].selected, 17);
    EXPECT_EQ(view.listBoxes[16].lines.back(), "99999989");
    EXPECT_EQ(view.bar2.steps, 11);
    EXPECT_EQ(view.events.size(), 3u);
    EXPECT_EQ(view.events[1], "enter");
    EXPECT_EQ(view.events[2], "leave");
}

TEST_F(SystemTestRun, TimedWindowsHoldTheKernelsOnly) {
    const long expectedBarSteps[kSystemSteps] = {0, 0, 100, 1100, 1083, 39999, 0, 39999, 349, 349, 5000};
    ASSERT_EQ(run_->windows.size(), std::size_t(kSystemSteps));
    for (int i = 0; i < kSystemSteps; ++i) {
        EXPECT_EQ(run_->windows[i].barSteps, expectedBarSteps[i]) << "step " << i + 1;
        EXPECT_EQ(run_->windows[i].pagesShown, 0u) << "step " << i + 1;
        EXPECT_EQ(run_->windows[i].statusChanges, 0u) << "step " << i + 1;
        EXPECT_EQ(run_->times[i], 1157407) << "step " << i + 1;
    }
    EXPECT_EQ(run_->view.gauge.added, 5000);
    EXPECT_EQ(run_->view.meter4.positions.size(), 5000u);
}

TEST_F(SystemTestRun, AnimationsFinishInTheirWaitsBeforeTheTimedWork) {
    EXPECT_EQ(run_->view.pageLabels.at(30).text, "Reihe: 30");
    EXPECT_EQ(run_->view.pageLabels.at(31).text, "Zahl: 15");
    EXPECT_FALSE(run_->view.timer2.enabled);
    EXPECT_FALSE(run_->view.timer3.enabled);
    EXPECT_EQ(run_->matixLinesAtWindowStart[3], 75u);  // all digits drawn before MatiX's fill
}

TEST_F(SystemTestRun, ScoreAndRecordWithItsCheckValue) {
    // Eleven seconds in all.
    const int score = int(1e12 / (11.0 * 1157407));
    EXPECT_EQ(run_->view.label21.text, "Dein Ergebnis: " + std::to_string(score) + " teps");
    EXPECT_EQ(run_->view.label9.text, "Dein Rekord: " + std::to_string(score) + " teps");
    const ProfileFile file(run_->recordsFile);
    EXPECT_EQ(file.ReadInteger("results", "precord", 0), score * 4 + 2048);
    EXPECT_EQ(file.ReadInteger("results", "precordraw", 0), score);
}

TEST(SystemScore, TenToTheTwelfthOverTheSum) {
    std::array<std::int32_t, kSystemSteps> times{};
    times.fill(0);
    times[0] = 115740740;  // 100 seconds in all
    EXPECT_EQ(SystemScore(times), 8640);
    times[0] = 0;
    try {
        SystemScore(times);
        FAIL() << "a sum of 0 gave a score";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Gleitkommadivision durch Null");
    }
}

TEST(SystemRecord, OnlyAGreaterScoreWritesRecordAndCheckValue) {
    const auto file = FreshRecordsFile("system_record.ini");
    ProfileFile(file).WriteInteger("results", "precord", 8640 * 4 + 2048);
    ProfileFile(file).WriteInteger("results", "precordraw", 8640);
    std::array<std::int32_t, kSystemSteps> times{};
    times[0] = 115740740;  // scores 8640, equal to the record
    SpyView view;
    view.label9.text = "Dein Rekord: 8640 teps";
    ComputeSystemScore(view, file, times);
    EXPECT_EQ(view.label21.text, "Dein Ergebnis: 8640 teps");
    EXPECT_TRUE(view.label9.history.empty());
    ProfileFile(file).WriteInteger("results", "precordraw", 1);  // a write would repair this
    ComputeSystemScore(view, file, times);
    EXPECT_EQ(ProfileFile(file).ReadInteger("results", "precordraw", 0), 1);

    times[0] = 115700000;  // a little faster: 8643
    const std::int32_t score = ComputeSystemScore(view, file, times);
    EXPECT_GT(score, 8640);
    EXPECT_EQ(ProfileFile(file).ReadInteger("results", "precord", 0), score * 4 + 2048);
    EXPECT_EQ(ProfileFile(file).ReadInteger("results", "precordraw", 0), score);
    EXPECT_EQ(view.label9.text, "Dein Rekord: " + std::to_string(score) + " teps");
}

TEST(SystemTestDeclined, AnsweringNoChangesNothingAtAll) {
    SpyView view;
    view.answerYes = false;
    view.bar1.position = 33;
    view.bar2.position = 5;
    view.label21.text = "Dein Ergebnis: 1 teps";
    BenchmarkData data;
    ScriptedClock clock;
    CountingPump pump;
    const auto file = FreshRecordsFile("system_declined.ini");
    SystemSuite test({view, data, clock, pump, file});
    EXPECT_FALSE(test.Run());
    EXPECT_EQ(view.bar1.position, 33);
    EXPECT_EQ(view.bar2.position, 5);
    EXPECT_EQ(view.label21.text, "Dein Ergebnis: 1 teps");
    EXPECT_TRUE(view.label21.history.empty());
    EXPECT_TRUE(view.pages.empty());
    EXPECT_EQ(view.events.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace tempest
