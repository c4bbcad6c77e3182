#pragma once

#include <array>
#include <cstdint>

#include "engine/suite_context.h"

namespace tempest {

inline constexpr int kCpuSteps = 12;

// The "CPU-Test": twelve kernels, each timed, a weighted geometric mean as score.
class CpuSuite {
public:
    explicit CpuSuite(SuiteContext context) : context_(context) {}

    // The whole run behind the "CPU-Test" button; false when the user
    // declined to start. Errors propagate unhandled.
    bool Run();

    // Step times of the last run in clock units, in step order.
    const std::array<long double, kCpuSteps>& StepTimes() const { return stepTimes_; }
    // The score of the last completed run.
    std::int32_t Score() const { return score_; }

    // Header row, names, weights, empty time cells; shows the table's page.
    void PrepareCpuTable();

    static const char* StepName(int step);  // without the leading blank

private:
    SuiteContext context_;
    std::array<long double, kCpuSteps> stepTimes_{};
    std::int32_t score_ = 0;
};

// Trunc((1 / G) × 4 × 10^10) for the weighted geometric mean G of the step times.
std::int32_t CpuScore(const std::array<long double, kCpuSteps>& stepTimes);

// Scores the step times, shows the result and keeps a new record; returns the score.
std::int32_t ComputeCpuScore(TestView& view, const std::filesystem::path& recordsFile,
                             const std::array<long double, kCpuSteps>& stepTimes);

}  // namespace tempest
