#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "shell/multicore/multi_core_score.h"

namespace tempest {

struct StepResult {
    std::string name;
    long double units;
};

// The suites' names in reports and the history.
inline constexpr const char* kCpuSuiteName = "CPU-Test";
inline constexpr const char* kSystemSuiteName = "Systemtest";

// What a finished run reports.
struct SuiteOutcome {
    const char* suite;
    std::vector<StepResult> steps;
    std::int32_t score;
    std::optional<std::int32_t> previousRecord;  // nothing when none was stored
    bool recordReplaced;
    double runSeconds;  // wall time of the whole run, waits included
    bool recordKept = true;  // false where the score may not become the record
    const char* host = "terminal";  // or "window"
    std::optional<int> cpu = std::nullopt;  // the processor the run was kept on; empty when unpinned
    std::optional<MultiCoreOutcome> multiCore = std::nullopt;  // the parallel run after it, when asked for
};

// The result line, what became of the record, and the run time.
void PrintRunText(std::ostream& out, const SuiteOutcome& outcome, const std::string& resultLine);
// One JSON object; its numbers do not depend on the user's locale.
std::string RunJson(const SuiteOutcome& outcome);
// That object on a line of its own.
void PrintRunJson(std::ostream& out, const SuiteOutcome& outcome);
// A step time in milliseconds, to the microsecond, as the JSON reports give it.
double JsonMilliseconds(long double units);
// The members of that object without its braces, for reports that add their own.
void WriteRunJsonFields(std::ostream& out, const SuiteOutcome& outcome);

}  // namespace tempest
