#include "shell/repeated_runs.h"

#include <ostream>
#include <vector>

#include "shell/multicore/multi_core_report.h"
#include "shell/repeat_report.h"
#include "shell/repeat_summary.h"

namespace tempest {

namespace {

void PrintOutcomeText(std::ostream& out, const SuiteOutcome& outcome, const std::string& resultLine,
                      char decimalSeparator) {
    PrintRunText(out, outcome, resultLine);
    if (outcome.multiCore) PrintMultiCoreText(out, *outcome.multiCore, outcome.score, decimalSeparator);
}

sysinfo::RunConditions TimedRead(const RepeatHooks& hooks, double& seconds) {
    const double start = hooks.seconds();
    sysinfo::RunConditions conditions = hooks.readConditions();
    seconds += hooks.seconds() - start;
    return conditions;
}

}  // namespace

int DeclinedStart(std::ostream& prompt) {
    prompt << "Test nicht gestartet." << std::endl;
    return 1;
}

int RunRepeatedly(const RepeatOptions& options, const RepeatHooks& hooks, std::ostream& out, std::ostream& prompt) {
    if (options.runs <= 1) {
        const std::optional<SuiteOutcome> outcome = hooks.runSuite();
        if (!outcome) return DeclinedStart(prompt);
        if (options.json) {
            PrintRunJson(out, *outcome);
        } else {
            PrintOutcomeText(out, *outcome, hooks.resultLine(), options.decimalSeparator);
        }
        if (hooks.finished) hooks.finished(RunJson(*outcome));
        return 0;
    }

    const RepeatSetting setting{options.host, hooks.measureClockMHz(), options.decimalSeparator};
    std::vector<RepeatedRun> runs;
    for (int number = 1; number <= options.runs; ++number) {
        if (!options.json) out << "Lauf " << number << "/" << options.runs << std::endl;
        RepeatedRun run;
        run.before = TimedRead(hooks, run.conditionsSeconds);
        std::optional<SuiteOutcome> outcome = hooks.runSuite();
        if (!outcome) return DeclinedStart(prompt);
        run.after = TimedRead(hooks, run.conditionsSeconds);
        run.outcome = std::move(*outcome);
        run.window = sysinfo::CompareRunConditions(run.before, run.after, setting.startupClockMHz);
        if (!options.json) {
            PrintOutcomeText(out, run.outcome, hooks.resultLine(), options.decimalSeparator);
            PrintRunConditionsText(out, run, setting);
        }
        if (hooks.finished) hooks.finished(RepeatedRunJson(run, runs.size() + 1));
        runs.push_back(std::move(run));
    }
    const RepeatSummary summary = Summarise(runs);
    if (options.json) {
        PrintRepeatedJson(out, runs, summary, setting);
    } else {
        PrintSummaryText(out, summary, setting);
    }
    return 0;
}

}  // namespace tempest
