#pragma once

#include <array>
#include <cstdint>

#include "engine/suite_context.h"

namespace tempest {

inline constexpr int kCpuSteps = 12;

class ProgressBar;
class Surface;

// What a CPU-Test kernel works on.
struct KernelArgs {
    BenchmarkData& data;
    ProgressBar& bar;
    Surface& paintBox1;
    Surface& paintBox2;
};

// Settings of the step bar; kKeep leaves a value as it is.
inline constexpr int kKeep = -1;
struct BarSettings {
    int maximum = kKeep;
    int position = kKeep;

    void ApplyTo(ProgressBar& bar) const;
};

// One row of the CPU-Test: what happens around and inside its timed window.
struct CpuStep {
    const char* name;
    long double weight;
    const char* status;
    BarSettings before;
    BarSettings afterWait;
    bool fillSortArray;  // untimed preparation
    void (*work)(KernelArgs&);
    BarSettings after;
    bool repaintPaintBox1;  // finishing action, then finishBar
    BarSettings finishBar;
    Drawing drawing;
};

using CpuStepTable = std::array<CpuStep, kCpuSteps>;

// The twelve steps the button runs; tests run the same sequence with other kernels.
const CpuStepTable& CpuSteps();

// The "CPU-Test": twelve kernels, each timed, a weighted geometric mean as score.
class CpuSuite {
public:
    explicit CpuSuite(SuiteContext context, const CpuStepTable& steps = CpuSteps())
        : context_(context), steps_(steps) {}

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
    const CpuStepTable& steps_;
    std::array<long double, kCpuSteps> stepTimes_{};
    std::int32_t score_ = 0;
};

// Trunc((1 / G) × 4 × 10^10) for the weighted geometric mean G of the step times.
std::int32_t CpuScore(const std::array<long double, kCpuSteps>& stepTimes);

// Scores the step times, shows the result and keeps a new record; returns the score.
std::int32_t ComputeCpuScore(TestView& view, const std::filesystem::path& recordsFile,
                             const std::array<long double, kCpuSteps>& stepTimes);

}  // namespace tempest
