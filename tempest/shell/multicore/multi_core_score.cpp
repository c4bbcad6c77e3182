/*
 * Derives the multi-core score and the efficiencies from a parallel run's step times and the
 * single-thread run's times and score.
 */
#include "shell/multicore/multi_core_score.h"

namespace tempest {

MultiCoreOutcome ScoreMultiCore(int threads, const std::array<long double, kCpuSteps>& parallelUnits,
                                const std::array<long double, kCpuSteps>& singleUnits, std::int32_t singleScore) {
    MultiCoreOutcome outcome;
    outcome.threads = threads;
    std::array<long double, kCpuSteps> perThread{};
    for (int i = 0; i < kCpuSteps; ++i) {
        perThread[i] = parallelUnits[i] / threads;
        // Step efficiency is single time over parallel time. For example, 2.0 single against 2.5
        // parallel gives 0.8.
        outcome.steps.push_back({CpuSuite::StepName(i), parallelUnits[i], double(singleUnits[i] / parallelUnits[i])});
    }
    outcome.score = CpuScore(perThread);
    // For example, 4 threads scoring 3600 against a single-thread score of 1000 give 3600 / 4000 =
    // 0.9.
    outcome.efficiency = double(outcome.score) / (double(threads) * double(singleScore));
    return outcome;
}

}  // namespace tempest
