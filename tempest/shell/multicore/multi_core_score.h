#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/cpu_suite.h"

namespace tempest {

// One step of a parallel run beside the single-thread run of the same invocation.
struct MultiCoreStep {
    std::string name;
    long double units;  // from the common start until the last thread finished
    double efficiency;  // single-thread time over this time: 1 when every core kept pace
};

// What a parallel run of the CPU-Test reports. It is never a record.
struct MultiCoreOutcome {
    int threads = 0;
    std::vector<std::optional<int>> processors;  // where each thread was kept
    std::vector<MultiCoreStep> steps;
    std::int32_t score = 0;
    // Multi-core score over threads × single-thread score.
    double efficiency = 0;
};

// The CPU-Test's score formula applied to each step's time divided by the
// number of threads, so N perfect cores score N times one core; step and
// overall efficiency against the single-thread run's step times and score.
MultiCoreOutcome ScoreMultiCore(int threads, const std::array<long double, kCpuSteps>& parallelUnits,
                                const std::array<long double, kCpuSteps>& singleUnits, std::int32_t singleScore);

}  // namespace tempest
