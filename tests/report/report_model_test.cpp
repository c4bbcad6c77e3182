/*
 * Tests how BuildReportModel condenses several runs of one suite into a median, minimum and
 * maximum for each step and for the score. It also tests how the model picks the best earlier run
 * of the same suite from the history, and how LastRunsOf picks the newest runs of a suite in their
 * original order. Entry builds a history entry from a suite, a score and named step values.
 */
#include <gtest/gtest.h>

#include "report/report_model.h"

namespace tempest::report {
namespace {

using history::HistoryEntry;

HistoryEntry Entry(const char* suite, int score, std::vector<history::HistoryStep> steps) {
    HistoryEntry entry;
    entry.suite = suite;
    entry.score = score;
    entry.steps = std::move(steps);
    return entry;
}

TEST(ReportModel, SpreadOfEachStepAndTheScoreOverTheRuns) {
    const std::vector<HistoryEntry> runs{Entry("CPU-Test", 100, {{"Pascal", 30}, {"TAK8", 600}}),
                                         Entry("CPU-Test", 110, {{"Pascal", 10}, {"TAK8", 650}}),
                                         Entry("CPU-Test", 120, {{"Pascal", 20}})};  // an older run without TAK8
    // Steps come in the order of the first run, and a step missing from some runs is summarized
    // over the runs that have it.
    const ReportModel model = BuildReportModel(runs, {});
    EXPECT_EQ(model.suite, "CPU-Test");
    EXPECT_EQ(model.score.median, 110);
    ASSERT_EQ(model.steps.size(), 2u);
    EXPECT_EQ(model.steps[0].name, "Pascal");
    EXPECT_EQ(model.steps[0].units.median, 20);
    EXPECT_EQ(model.steps[0].units.minimum, 10);
    EXPECT_EQ(model.steps[0].units.maximum, 30);
    // TAK8 occurs in two runs, 600 and 650, and an even count takes the mean of the middle two,
    // 625.
    EXPECT_EQ(model.steps[1].units.median, 625);
    EXPECT_FALSE(model.best);
    EXPECT_FALSE(model.steps[0].bestUnits);
}

TEST(ReportModel, TheBestRunIsTheHighestScoreOfTheSameSuite) {
    const std::vector<HistoryEntry> history{Entry("CPU-Test", 150, {{"Pascal", 5}}),
                                            Entry("Systemtest", 900, {{"Pascal", 1}}),
                                            Entry("CPU-Test", 120, {{"Pascal", 7}})};
    // The Systemtest's 900 is ignored because only the same suite counts, so the best is 150 among
    // the CPU-Test runs.
    const ReportModel model = BuildReportModel({Entry("CPU-Test", 100, {{"Pascal", 9}, {"TAK8", 3}})}, history);
    ASSERT_TRUE(model.best);
    EXPECT_EQ(model.best->score, 150);
    EXPECT_EQ(model.steps[0].bestUnits, 5);
    EXPECT_FALSE(model.steps[1].bestUnits);  // the best run had no such step
}

TEST(ReportModel, LastRunsOfOneSuiteOldestFirst) {
    const std::vector<HistoryEntry> history{Entry("CPU-Test", 1, {}), Entry("Systemtest", 2, {}),
                                            Entry("CPU-Test", 3, {}), Entry("CPU-Test", 4, {})};
    const struct {
        const char* suite;
        std::size_t count;
        std::vector<int> scores;
    } cases[] = {
        {"CPU-Test", 2, {3, 4}},
        {"CPU-Test", 10, {1, 3, 4}},
        {"Systemtest", 5, {2}},
        {"Andere", 5, {}},
    };
    // A count beyond the matching runs returns all of them, and an unknown suite returns none.
    for (const auto& c : cases) {
        std::vector<int> scores;
        for (const HistoryEntry& entry : LastRunsOf(history, c.suite, c.count)) scores.push_back(entry.score);
        EXPECT_EQ(scores, c.scores) << c.suite << " " << c.count;
    }
}

}  // namespace
}  // namespace tempest::report
