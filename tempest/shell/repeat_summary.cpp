/*
 * Folds a series of repeated runs into one summary. Each step gets the spread of its clock units
 * across the runs, and the scores get their own spread. When the first run had a parallel run, the
 * parallel scores and efficiencies get spreads too. It also sets the busy warning and lists the
 * runs whose conditions changed. Steps are matched by position and take the first run's names.
 */
#include "shell/repeat_summary.h"

namespace tempest {

RepeatSummary Summarise(const std::vector<RepeatedRun>& runs) {
    RepeatSummary summary;
    if (runs.empty()) return summary;
    // Every run is taken to have at least as many steps as the first; .at throws std::out_of_range
    // if a later run has fewer.
    const std::size_t stepCount = runs.front().outcome.steps.size();
    for (std::size_t step = 0; step < stepCount; ++step) {
        std::vector<double> times;
        for (const RepeatedRun& run : runs) times.push_back(double(run.outcome.steps.at(step).units));
        summary.steps.push_back({runs.front().outcome.steps[step].name, SpreadOf(std::move(times))});
    }
    std::vector<double> scores;
    for (const RepeatedRun& run : runs) scores.push_back(run.outcome.score);
    summary.score = SpreadOf(std::move(scores));
    // The flag comes only from the score's coefficient of variation; the step spreads do not
    // affect it.
    summary.tooBusy = summary.score.variation > kTrustedScoreVariation;
    // The first run alone decides; value() throws std::bad_optional_access for any later run that
    // has no parallel outcome.
    if (runs.front().outcome.multiCore) {
        std::vector<double> multiCoreScores, efficiencies;
        for (const RepeatedRun& run : runs) {
            multiCoreScores.push_back(run.outcome.multiCore.value().score);
            efficiencies.push_back(run.outcome.multiCore.value().efficiency);
        }
        summary.multiCoreScore = SpreadOf(std::move(multiCoreScores));
        summary.efficiency = SpreadOf(std::move(efficiencies));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // Numbers count from 1, so a drop in the second run's clock or other busy processes during
        // it adds 2.
        if (runs[i].window.clockDropped || runs[i].window.othersBusy) summary.flaggedRuns.push_back(int(i) + 1);
    }
    return summary;
}

}  // namespace tempest
