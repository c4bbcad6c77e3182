#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "shell/repeat_summary.h"

namespace tempest {

// Where and on what the runs took place.
struct RepeatSetting {
    const char* host;        // "terminal" or "window"
    double startupClockMHz;  // the time-stamp counter's measurement at start-up
    char decimalSeparator;   // the user's, for the text
};

// One line with a run's conditions before and after it, and a line naming
// its flags when it has any.
void PrintRunConditionsText(std::ostream& out, const RepeatedRun& run, const RepeatSetting& setting);

// Each step's median time with its range and coefficient of variation, the
// median score with its own, the warning when the score cannot be trusted,
// and the flagged runs.
void PrintSummaryText(std::ostream& out, const RepeatSummary& summary, const RepeatSetting& setting);

// One run of a series with its conditions and flags as a JSON object;
// `number` counts from 1.
std::string RepeatedRunJson(const RepeatedRun& run, std::size_t number);

// All runs with their conditions and the summary as one JSON object; after
// a failure, the runs finished before it and an "error" member with its text.
void PrintRepeatedJson(std::ostream& out, const std::vector<RepeatedRun>& runs, const RepeatSummary& summary,
                       const RepeatSetting& setting, const std::optional<std::string>& error = std::nullopt);

}  // namespace tempest
