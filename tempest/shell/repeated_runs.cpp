/*
 * Runs a suite once or several times through the hooks and reports it as text or JSON. A single
 * run is reported as it always was, with no conditions read. In a series, each run reads the
 * conditions before and after it and compares them against the clock measured at start-up. Each
 * run is then printed and passed to `finished`, and the series ends with the summary. A declined
 * start ends everything with exit code 1; after a failure in JSON mode, the runs so far still come
 * out with the error.
 */
#include "shell/repeated_runs.h"

#include <new>
#include <ostream>
#include <vector>

#include "common/error.h"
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

// Adds the time spent reading to `seconds`, so a run's conditionsSeconds sums its two reads and
// stays out of its own timing.
sysinfo::RunConditions TimedRead(const RepeatHooks& hooks, double& seconds) {
    const double start = hooks.seconds();
    sysinfo::RunConditions conditions = hooks.readConditions();
    seconds += hooks.seconds() - start;
    return conditions;
}

// The score a run showed before it failed (its record could not be kept,
// say), so that a failure never hides it.
void PrintShownResult(const RepeatHooks& hooks, std::ostream& out) {
    const std::string shown = hooks.resultLine();
    if (!shown.empty()) out << shown << std::endl;
}

// Only valid inside a catch handler: the bare throw rethrows the exception being handled so it can
// be sorted by type, and bad_alloc gets a fixed text rather than its what().
std::string CurrentErrorText() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return ErrorBoxText("Zu wenig Arbeitsspeicher");
    } catch (const std::exception& error) {
        return ErrorBoxText(error.what());
    }
}

}  // namespace

int DeclinedStart(std::ostream& prompt) {
    prompt << "Test nicht gestartet." << std::endl;
    return 1;
}

int RunRepeatedly(const RepeatOptions& options, const RepeatHooks& hooks, std::ostream& out, std::ostream& prompt) {
    // A run count of zero or below also takes the single-run path.
    if (options.runs <= 1) {
        std::optional<SuiteOutcome> outcome;
        try {
            outcome = hooks.runSuite();
        } catch (...) {
            // Text mode shows any result line the run produced before it failed, then rethrows
            // unchanged.
            if (!options.json) PrintShownResult(hooks, out);
            throw;
        }
        if (!outcome) return DeclinedStart(prompt);
        if (options.json) {
            PrintRunJson(out, *outcome);
        } else {
            PrintOutcomeText(out, *outcome, hooks.resultLine(), options.decimalSeparator);
        }
        if (hooks.finished) hooks.finished(RunJson(*outcome));
        return 0;
    }

    // The clock is measured once, before the first run, and every run's window is compared against
    // that one value.
    const RepeatSetting setting{options.host, hooks.measureClockMHz(), options.decimalSeparator};
    std::vector<RepeatedRun> runs;
    try {
        for (int number = 1; number <= options.runs; ++number) {
            if (!options.json) out << "Lauf " << number << "/" << options.runs << std::endl;
            RepeatedRun run;
            run.before = TimedRead(hooks, run.conditionsSeconds);
            std::optional<SuiteOutcome> outcome = hooks.runSuite();
            // A decline ends the series with no summary and no JSON for the runs already done.
            if (!outcome) return DeclinedStart(prompt);
            run.after = TimedRead(hooks, run.conditionsSeconds);
            run.outcome = std::move(*outcome);
            run.window = sysinfo::CompareRunConditions(run.before, run.after, setting.startupClockMHz);
            if (!options.json) {
                PrintOutcomeText(out, run.outcome, hooks.resultLine(), options.decimalSeparator);
                PrintRunConditionsText(out, run, setting);
            }
            // runs.size() + 1 is this run's number from 1, because the run is pushed only
            // afterwards.
            if (hooks.finished) hooks.finished(RepeatedRunJson(run, runs.size() + 1));
            runs.push_back(std::move(run));
        }
    } catch (const std::exception&) {
        if (!options.json) {
            PrintShownResult(hooks, out);
            throw;
        }
        // Hours of runs are not lost to a late failure: the object still
        // comes, with the runs so far and the error.
        const std::string error = CurrentErrorText();
        // With no runs finished, Summarise returns an empty summary, so the object still comes
        // with just the error.
        PrintRepeatedJson(out, runs, Summarise(runs), setting, error);
        prompt << error << std::endl;
        return 1;
    }
    // Reached only when every run finished without a decline or an exception.
    const RepeatSummary summary = Summarise(runs);
    if (options.json) {
        PrintRepeatedJson(out, runs, summary, setting);
    } else {
        PrintSummaryText(out, summary, setting);
    }
    return 0;
}

}  // namespace tempest
