#include "shell/headless_runner.h"

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/benchmark_data.h"
#include "engine/cpu_suite.h"
#include "engine/step_time.h"
#include "engine/system_suite.h"
#include "records/records.h"
#include "shell/console_pump.h"
#include "shell/console_view.h"
#include "shell/repeated_runs.h"
#include "shell/run_report.h"
#include "shell/surface_png.h"
#include "shell/system_clock.h"
#include "sysinfo/clock_measurement.h"
#include "sysinfo/run_conditions.h"

namespace tempest {

namespace {

// Prints each step's time as it is taken and keeps the pictures; all of it
// after the step's timed window.
class StepReporter final : public StepObserver {
public:
    StepReporter(std::ostream& out, const HeadlessOptions& options, char decimalSeparator)
        : out_(out), options_(options), separator_(decimalSeparator) {}

    void StepTimed(const char* name, long double units, const Surface* drawing) override {
        steps_.push_back({name, units});
        if (!options_.json) out_ << StepTimeText(units, separator_) << std::endl;
        if (drawing && !options_.imageFolder.empty()) {
            std::string file = name;
            for (char& c : file) {
                if (c == ' ') c = '_';
            }
            SaveSurfacePng(*drawing, options_.imageFolder / (file + ".png"));
        }
    }
    // The steps of the run just finished; the next run starts afresh.
    std::vector<StepResult> TakeSteps() { return std::exchange(steps_, {}); }

private:
    std::ostream& out_;
    const HeadlessOptions& options_;
    char separator_;
    std::vector<StepResult> steps_;
};

// The start-up's check of the Systemtest record, as the window makes it.
void CheckSystemRecord(const std::filesystem::path& recordsFile, std::ostream& messages) {
    if (!SystemRecordDamaged(recordsFile)) return;
    messages << kDamagedRecordMessage << std::endl;
    ResetSystemRecord(recordsFile);
}

// Runs the chosen suite; its score, or nothing when the user declined.
std::optional<std::int32_t> RunSuite(Suite suite, const SuiteContext& context) {
    if (suite == Suite::CpuTest) {
        CpuSuite test(context);
        return test.Run() ? std::optional(test.Score()) : std::nullopt;
    }
    SystemSuite test(context);
    return test.Run() ? std::optional(test.Score()) : std::nullopt;
}

}  // namespace

int RunHeadless(const HeadlessOptions& options, const std::filesystem::path& recordsFile, std::ostream& out,
                std::ostream& prompt, std::istream& in) {
    if (!options.imageFolder.empty()) std::filesystem::create_directories(options.imageFolder);
    ConsoleView view(out, prompt, in, {options.assumeYes, options.json});
    BenchmarkData data;
    SystemClock clock;
    ConsolePump pump(clock, {&view.AnimationTimer2(), &view.AnimationTimer3()});
    StepReporter reporter(out, options, view.DecimalSeparator());
    const SuiteContext context{view, data, clock, pump, recordsFile, &reporter};

    CheckSystemRecord(recordsFile, prompt);
    const char* recordKey = options.suite == Suite::CpuTest ? kCpuRecordKey : kSystemRecordKey;
    // Each run keeps its own record as a single run would.
    const auto runSuite = [&]() -> std::optional<SuiteOutcome> {
        const std::optional<std::int32_t> previous = StoredRecord(recordsFile, recordKey);
        const std::int32_t recordBefore = ReadRecord(recordsFile, recordKey);
        const auto start = std::chrono::steady_clock::now();
        const std::optional<std::int32_t> score = RunSuite(options.suite, context);
        if (!score) return std::nullopt;
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        return SuiteOutcome{options.suite == Suite::CpuTest ? "CPU-Test" : "Systemtest",
                            reporter.TakeSteps(),
                            *score,
                            previous,
                            *score > recordBefore,
                            elapsed.count()};
    };
    if (options.runs > 1) {
        // One question for all runs, asked before the first run's conditions are read.
        if (!ConfirmTestStart(view)) return DeclinedStart(prompt);
        view.AnswerYes();
    }
    const sysinfo::FileText files = sysinfo::SystemFileText();
    const RepeatHooks hooks{runSuite,
                            [&view] { return view.ResultLabel().Text(); },
                            [&files] { return sysinfo::ReadRunConditions(files); },
                            sysinfo::MeasureClockMHz,
                            [] {
                                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                                return std::chrono::duration<double>(now).count();
                            }};
    return RunRepeatedly({options.runs, options.json, "terminal", view.DecimalSeparator()}, hooks, out, prompt);
}

}  // namespace tempest
