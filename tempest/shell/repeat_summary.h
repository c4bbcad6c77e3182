#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/spread.h"
#include "shell/run_report.h"
#include "sysinfo/run_conditions.h"
#include "sysinfo/run_window.h"

namespace tempest {

// One of several runs of a suite with the conditions it ran under.
struct RepeatedRun {
    SuiteOutcome outcome;
    sysinfo::RunConditions before;
    sysinfo::RunConditions after;
    sysinfo::RunWindow window;
    double conditionsSeconds = 0;  // spent reading the conditions, outside the run
};

struct StepSpread {
    std::string name;
    Spread units;  // in clock units
};

// What the runs say together.
struct RepeatSummary {
    std::vector<StepSpread> steps;  // in step order
    Spread score;
    bool tooBusy = false;          // the score varied more than kTrustedScoreVariation
    std::vector<int> flaggedRuns;  // numbered from 1
    // Of the parallel runs, when each run had one.
    std::optional<Spread> multiCoreScore;
    std::optional<Spread> efficiency;
};

RepeatSummary Summarise(const std::vector<RepeatedRun>& runs);

}  // namespace tempest
