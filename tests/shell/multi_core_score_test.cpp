/*
 * Tests multi-core scoring and its reports. ScoreMultiCore takes the per-step times of a parallel
 * run and of a single-thread run plus a single-core score. It yields a score, an overall
 * efficiency and an efficiency per step, which the text and JSON printers then show. Filled gives
 * every step the same time, so the scores can be worked out by hand.
 */
#include "shell/multicore/multi_core_score.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <sstream>

#include "shell/multicore/multi_core_report.h"
#include "shell/run_report.h"

namespace tempest {
namespace {

std::array<long double, kCpuSteps> Filled(long double units) {
    std::array<long double, kCpuSteps> times;
    times.fill(units);
    return times;
}

TEST(ScoreMultiCore, PerfectCoresScoreThreadsTimesOneCore) {
    // One second per step scores 34,560 teps.
    const std::int32_t single = CpuScore(Filled(1157407));
    ASSERT_EQ(single, 34560);
    const struct {
        int threads;
        long double parallelUnits;
        std::int32_t score;
        double efficiency;
    } cases[] = {
        {1, 1157407, 34560, 1.0},
        {2, 1157407, 69120, 1.0},
        {4, 1157407, 138240, 1.0},
        {2, 2 * 1157407, 34560, 0.5},  // the threads took turns
    };
    for (const auto& c : cases) {
        const MultiCoreOutcome outcome = ScoreMultiCore(c.threads, Filled(c.parallelUnits), Filled(1157407), single);
        EXPECT_EQ(outcome.threads, c.threads);
        // The score is the thread count times the CPU score of the parallel times, and efficiency
        // is that score over threads times the single score. Two threads at double time give 2 ×
        // 17280 = 34560 and an efficiency of 0.5.
        EXPECT_EQ(outcome.score, c.score) << c.threads;
        EXPECT_NEAR(outcome.efficiency, c.efficiency, 1e-4) << c.threads;
        ASSERT_EQ(outcome.steps.size(), std::size_t(kCpuSteps));
        EXPECT_EQ(outcome.steps.front().name, "Fibonacci");
        EXPECT_EQ(outcome.steps.back().units, c.parallelUnits);
        // Each step's efficiency is its single-thread time over its parallel time.
        EXPECT_NEAR(outcome.steps.back().efficiency, 1157407 / double(c.parallelUnits), 1e-12);
    }
}

TEST(ScoreMultiCore, EachStepHasItsOwnEfficiency) {
    std::array<long double, kCpuSteps> parallel = Filled(1000000);
    parallel[2] = 1600000;  // a memory-bound step that shares the memory bus
    const MultiCoreOutcome outcome = ScoreMultiCore(2, parallel, Filled(1000000), CpuScore(Filled(1000000)));
    EXPECT_EQ(outcome.steps[2].name, "Eratosthenes");
    // 1000000 / 1600000 = 0.625 for the slower step, while the others stay at 1.
    EXPECT_DOUBLE_EQ(outcome.steps[2].efficiency, 0.625);
    EXPECT_DOUBLE_EQ(outcome.steps[3].efficiency, 1.0);
    // The sieve weighs 0.10: 1.6^-0.1 of perfect.
    EXPECT_NEAR(outcome.efficiency, 0.95410, 1e-4);
}

MultiCoreOutcome TwoThreads() {
    // The single score 30000 is given apart from the single-thread times. The score is 2 × 32400 =
    // 64800, 32400 being the CPU score at 1234567 per step. So the overall efficiency, 64800 / (2
    // × 30000) = 1.08, can exceed 1 while each step shows 1200000 / 1234567 ≈ 0.972.
    MultiCoreOutcome outcome = ScoreMultiCore(2, Filled(1234567), Filled(1200000), 30000);
    // The first thread is bound to processor 1, and nullopt prints as not bound.
    outcome.processors = {1, std::nullopt};
    return outcome;
}

TEST(MultiCoreReport, TextShowsEachStepThenBothScoresAndTheEfficiency) {
    std::ostringstream out;
    // The ',' argument is the decimal separator used in the text.
    PrintMultiCoreText(out, TwoThreads(), 30000, ',');
    const std::string text = out.str();
    EXPECT_EQ(text.substr(0, text.find('\n')), "Mehrkern-Lauf mit 2 Fäden (Prozessor 1, Prozessor nicht gebunden):");
    EXPECT_NE(text.find("\n Fibonacci:   1234,567 ms, Effizienz 0,972\n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("Mehrkern-Ergebnis: 64800 teps, Einzelkern: 30000 teps, Effizienz 1,08\n")) << text;
}

TEST(MultiCoreReport, JsonCarriesThreadsScoreEfficiencyAndSteps) {
    SuiteOutcome outcome{"CPU-Test", {{"Fibonacci", 1200000}}, 30000, std::nullopt, true, 20.0};
    outcome.multiCore = TwoThreads();
    std::ostringstream out;
    PrintRunJson(out, outcome);
    QJsonParseError error{};
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(out.str()), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << out.str();
    EXPECT_EQ(root["score"].toInt(), 30000);
    EXPECT_EQ(root["threads"].toInt(), 2);
    EXPECT_EQ(root["multiCoreScore"].toInt(), 64800);
    EXPECT_DOUBLE_EQ(root["efficiency"].toDouble(), 1.08);
    // The unbound thread appears as null.
    EXPECT_EQ(root["multiCoreCpus"].toArray(), (QJsonArray{1, QJsonValue()}));
    const QJsonArray steps = root["multiCoreSteps"].toArray();
    ASSERT_EQ(steps.size(), kCpuSteps);
    EXPECT_EQ(steps[11].toObject()["name"].toString(), "TAK8");
    EXPECT_DOUBLE_EQ(steps[11].toObject()["units"].toDouble(), 1234567);
    // 1234567 units at 1157407 units per second give 1066.666 ms.
    EXPECT_DOUBLE_EQ(steps[11].toObject()["milliseconds"].toDouble(), 1066.666);
    EXPECT_DOUBLE_EQ(steps[11].toObject()["efficiency"].toDouble(), 0.972);
}

}  // namespace
}  // namespace tempest
