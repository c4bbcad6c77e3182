#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/spread.h"
#include "history/history_entry.h"

namespace tempest::report {

struct StepFigures {
    std::string name;
    Spread units;                     // over the runs of the report
    std::optional<double> bestUnits;  // the same step in the best run of the history
};

// What a report shows about runs of one suite.
struct ReportModel {
    std::string suite;
    std::vector<history::HistoryEntry> runs;  // oldest first
    std::vector<StepFigures> steps;           // in the first run's order
    Spread score;
    std::optional<history::HistoryEntry> best;  // highest score of the suite in the history
};

// `runs` all of one suite, at least one; `history` the whole history, in
// which the best run of that suite is looked for.
ReportModel BuildReportModel(std::vector<history::HistoryEntry> runs,
                             const std::vector<history::HistoryEntry>& history);

// The last `count` runs of `suite` in the history, oldest first.
std::vector<history::HistoryEntry> LastRunsOf(const std::vector<history::HistoryEntry>& history,
                                              const std::string& suite, std::size_t count);

}  // namespace tempest::report
