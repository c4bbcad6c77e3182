#pragma once

#include <array>
#include <cstdint>

#include "engine/suite_context.h"
#include "engine/test_animations.h"

namespace tempest {

inline constexpr int kSystemSteps = 11;

class SystemSuite;

// One step of the Systemtest: its page and waits, the timed work, what follows.
struct SystemStep {
    using Action = void (*)(SystemSuite&);
    const char* name;
    Action before;  // page, labels, bar settings and the wait before the timed window
    Action timed;
    Action after;   // may be null
    std::uint16_t closingWait;
    Drawing drawing;
};

using SystemStepTable = std::array<SystemStep, kSystemSteps>;

// The eleven steps the button runs; tests run the same sequence with other kernels.
const SystemStepTable& SystemSteps();

// The "Systemtest": eleven steps, each on its own page with waits around it;
// the score is 10^12 over the sum of the step times.
class SystemSuite {
public:
    explicit SystemSuite(SuiteContext context, const SystemStepTable& steps = SystemSteps());

    // The whole run behind the "Systemtest" button; false when the user
    // declined to start. Errors propagate unhandled.
    bool Run();

    const std::array<std::int32_t, kSystemSteps>& StepTimes() const { return stepTimes_; }
    std::int32_t Score() const { return score_; }
    TestAnimations& Animations() { return animations_; }

    static const char* StepName(int step);

    // Used by the step table.
    void Wait(std::uint16_t ms);
    void Status(const char* text);
    SuiteContext& Context() { return context_; }

private:
    SuiteContext context_;
    const SystemStepTable& steps_;
    TestAnimations animations_;
    std::array<std::int32_t, kSystemSteps> stepTimes_{};
    std::int32_t score_ = 0;
};

// Trunc(10^12 / sum) with the sum of the step times in 32-bit arithmetic.
std::int32_t SystemScore(const std::array<std::int32_t, kSystemSteps>& stepTimes);

// Scores the step times, shows the result and keeps a new record together
// with its check value; returns the score.
std::int32_t ComputeSystemScore(TestView& view, const std::filesystem::path& recordsFile,
                                const std::array<std::int32_t, kSystemSteps>& stepTimes);

}  // namespace tempest
