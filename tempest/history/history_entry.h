#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tempest::history {

// The layout of a history line; a reader skips lines of another version.
inline constexpr int kHistorySchema = 1;

// A line longer than this is damage, not a run.
inline constexpr std::size_t kMaxHistoryLineBytes = 1 << 20;

struct HistoryStep {
    std::string name;
    double units = 0;  // clock units, 0.864 µs each
};

// What the program needs back from one history line. The line is
//   {"schema":1,"date":…,"host":…,"version":…,"suite":…,"run":{…}}
// with the run object the terminal's JSON gives for that run.
struct HistoryEntry {
    std::string date;     // local time, ISO 8601 with its offset
    std::string host;     // "terminal" or "window"
    std::string version;  // the program's
    std::string suite;    // "CPU-Test" or "Systemtest"
    std::int32_t score = 0;
    std::vector<HistoryStep> steps;
    // Only runs of a series read their conditions.
    bool clockDropped = false;
    bool othersBusy = false;
    std::optional<double> othersShare;
    std::optional<double> loadBefore;
    std::optional<double> loadAfter;
    std::optional<std::int64_t> throttleEvents;
    std::vector<std::string> governors;
};

// Nothing when the line is not a complete run of this schema.
std::optional<HistoryEntry> ParseHistoryLine(std::string_view line);

// The run's flags in words, joined by ", "; empty when it has none.
std::string FlagsText(const HistoryEntry& entry);

}  // namespace tempest::history
