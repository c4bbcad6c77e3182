/*
 * Builds the figures a report shows for runs of one suite: the spread of their scores, one spread
 * of units per step, and the best run of that suite in the whole history with its units for each
 * step. BuildReportModel takes the runs by value and works out every figure from them before it
 * moves them into the model. LastRunsOf picks from the history the runs that a report covers.
 */
#include "report/report_model.h"

#include <algorithm>

namespace tempest::report {

namespace {

using history::HistoryEntry;
using history::HistoryStep;

// Finds the first step with that name; a run without the step gives nothing rather than a zero.
std::optional<double> UnitsOf(const HistoryEntry& run, const std::string& step) {
    const auto found = std::find_if(run.steps.begin(), run.steps.end(),
                                    [&](const HistoryStep& candidate) { return candidate.name == step; });
    return found == run.steps.end() ? std::nullopt : std::optional(found->units);
}

std::optional<HistoryEntry> BestOf(const std::vector<HistoryEntry>& history, const std::string& suite) {
    std::optional<HistoryEntry> best;
    for (const HistoryEntry& entry : history) {
        // Strict greater-than keeps the earliest of equal scores: with scores 90, 95, 95, the
        // first 95 becomes the best.
        if (entry.suite == suite && (!best || entry.score > best->score)) best = entry;
    }
    return best;
}

}  // namespace

ReportModel BuildReportModel(std::vector<HistoryEntry> runs, const std::vector<HistoryEntry>& history) {
    ReportModel model;
    // front() needs at least one run, so the caller must never pass an empty vector.
    model.suite = runs.front().suite;
    model.best = BestOf(history, model.suite);
    std::vector<double> scores;
    for (const HistoryEntry& run : runs) scores.push_back(run.score);
    model.score = SpreadOf(std::move(scores));
    // The first run sets the steps and their order. A step missing from a later run just leaves
    // that run out of the step's spread, and a step that only later runs have is not shown.
    for (const HistoryStep& step : runs.front().steps) {
        std::vector<double> units;
        for (const HistoryEntry& run : runs) {
            if (const std::optional<double> value = UnitsOf(run, step.name)) units.push_back(*value);
        }
        model.steps.push_back(
            {step.name, SpreadOf(std::move(units)), model.best ? UnitsOf(*model.best, step.name) : std::nullopt});
    }
    model.runs = std::move(runs);
    return model;
}

std::vector<HistoryEntry> LastRunsOf(const std::vector<HistoryEntry>& history, const std::string& suite,
                                     std::size_t count) {
    std::vector<HistoryEntry> last;
    // Walks from the newest entry and stops at `count` matches, then reverses them to oldest
    // first. With history A1 B1 A2 A3 and count 2 for suite A, it collects A3, A2 and returns A2,
    // A3; fewer matches give a shorter list.
    for (auto entry = history.rbegin(); entry != history.rend() && last.size() < count; ++entry) {
        if (entry->suite == suite) last.push_back(*entry);
    }
    std::reverse(last.begin(), last.end());
    return last;
}

}  // namespace tempest::report
