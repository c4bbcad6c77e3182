#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "shell/run_report.h"
#include "sysinfo/run_conditions.h"

namespace tempest {

// What the runs are made of; the host gives the real ones, tests scripted ones.
struct RepeatHooks {
    std::function<std::optional<SuiteOutcome>()> runSuite;  // one run; nothing when the user declined
    std::function<std::string()> resultLine;                // the result label after a run
    std::function<sysinfo::RunConditions()> readConditions;
    std::function<double()> measureClockMHz;  // the start-up measurement
    std::function<double()> seconds;          // a steady clock
    // Told each finished run as the JSON object the terminal gives for it,
    // after the run is reported; optional.
    std::function<void(const std::string& runJson)> finished = nullptr;
};

struct RepeatOptions {
    int runs = 1;
    bool json = false;
    const char* host = "terminal";
    char decimalSeparator = '.';
};

// One run reports exactly as it always has and reads no conditions. Several
// runs read the conditions before and after each run (never inside it),
// report each run with them, then the summary. The caller asks the start
// question first when there are several. Returns the process exit code.
int RunRepeatedly(const RepeatOptions& options, const RepeatHooks& hooks, std::ostream& out, std::ostream& prompt);

// What the terminal says when the user declines; the exit code.
int DeclinedStart(std::ostream& prompt);

}  // namespace tempest
