/*
 * Runs a suite without a display. RunHeadless wires a console view, a clock, a pump for the
 * animation timers and a step reporter into one suite context, then hands RunRepeatedly a set of
 * hooks whose last one keeps each run's JSON through the run keeper. The per-run hook reads the
 * stored record before the suite can change it, pins the measuring thread while the
 * single-threaded run lasts, and for a multi-threaded CPU-Test follows with a parallel run fed
 * with the single-threaded units. A Systemtest works on a scratch copy of the records file, and
 * the report is written only after an exit code of 0.
 */
#include "shell/headless_runner.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/error.h"
#include "engine/benchmark_data.h"
#include "engine/cpu_suite.h"
#include "engine/system_suite.h"
#include "records/records.h"
#include "shell/console_pump.h"
#include "shell/console_view.h"
#include "shell/multicore/multi_core_run.h"
#include "shell/pinning/processor_sampling.h"
#include "shell/pinning/thread_affinity.h"
#include "shell/repeated_runs.h"
#include "shell/run_keeper.h"
#include "shell/run_report.h"
#include "shell/step_milliseconds.h"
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

    // Keeps every step. Printing is skipped for JSON output, and a picture is saved only when the
    // step drew one and an image folder was given. Spaces in the step name become underscores, so
    // a step "a b" is saved as a_b.png.
    void StepTimed(const char* name, long double units, const Surface* drawing) override {
        steps_.push_back({name, units});
        if (!options_.json) out_ << "   " << StepMillisecondsText(units, separator_) << std::endl;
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
    // Held by reference, so the options must outlive the reporter, as they do in RunHeadless.
    const HeadlessOptions& options_;
    char separator_;
    std::vector<StepResult> steps_;
};

// The start-up's check of the Systemtest record, as the window makes it.
void CheckSystemRecord(const std::filesystem::path& recordsFile, std::ostream& messages) {
    // An intact record writes nothing. A damaged one is reported on the given stream and reset
    // before any run reads it.
    if (!SystemRecordDamaged(recordsFile)) return;
    messages << kDamagedRecordMessage << std::endl;
    ResetSystemRecord(recordsFile);
}

// A copy of te3.ini in a folder of its own, removed again at the end.
class ScratchRecordsFile {
public:
    explicit ScratchRecordsFile(const std::filesystem::path& original) {
        // mkdtemp replaces the trailing XXXXXX in place, which is why the path is a mutable string
        // passed through data().
        std::string folder = (std::filesystem::temp_directory_path() / "tempest3.XXXXXX").string();
        if (!mkdtemp(folder.data())) throw Error("Kein temporärer Ordner für die Rekorde");
        folder_ = folder;
        std::error_code ignored;
        // Copy errors are ignored; a missing te3.ini simply leaves the scratch folder without one.
        std::filesystem::copy_file(original, Path(), ignored);
    }
    ~ScratchRecordsFile() {
        std::error_code ignored;
        // Removes the folder with everything in it, and ignores errors, since a destructor must
        // not throw.
        std::filesystem::remove_all(folder_, ignored);
    }
    ScratchRecordsFile(const ScratchRecordsFile&) = delete;
    ScratchRecordsFile& operator=(const ScratchRecordsFile&) = delete;
    std::filesystem::path Path() const { return folder_ / "te3.ini"; }

private:
    std::filesystem::path folder_;
};

// Runs the chosen suite; its score, or nothing when the user declined.
std::optional<std::int32_t> RunSuite(Suite suite, const SuiteContext& context) {
    if (suite == Suite::CpuTest) {
        CpuSuite test(context);
        // A declined start, where Run returns false, yields no score at all.
        return test.Run() ? std::optional(test.Score()) : std::nullopt;
    }
    SystemSuite test(context);
    return test.Run() ? std::optional(test.Score()) : std::nullopt;
}

}  // namespace

int RunHeadless(const HeadlessOptions& options, const std::filesystem::path& recordsFile, std::ostream& out,
                std::ostream& prompt, std::istream& in) {
    // The folder exists before the first step can save a picture; if it cannot be made, the
    // filesystem call throws.
    if (!options.imageFolder.empty()) std::filesystem::create_directories(options.imageFolder);
    // JSON output makes the view quiet, so that status lines do not mix into the object.
    ConsoleView view(out, prompt, in, {options.assumeYes, options.json});
    BenchmarkData data;
    SystemClock clock;
    ConsolePump pump(clock, {&view.AnimationTimer2(), &view.AnimationTimer3()});
    StepReporter reporter(out, options, view.DecimalSeparator());
    const bool cpu = options.suite == Suite::CpuTest;
    const char* suiteName = cpu ? kCpuSuiteName : kSystemSuiteName;
    // The terminal's display work is nearly free, so its Systemtest score is
    // reported but never becomes the record the ranking receives; the run
    // keeps its record in a copy. The CPU-Test draws nothing on screen.
    std::optional<ScratchRecordsFile> scratch;
    // The check runs on the real file before the copy is taken, so the scratch copy starts from a
    // repaired record.
    CheckSystemRecord(recordsFile, prompt);
    if (!cpu) scratch.emplace(recordsFile);
    // Only the Systemtest uses the scratch path; the CPU-Test keeps its record in the real file.
    const SuiteContext context{view, data, clock, pump, scratch ? scratch->Path() : recordsFile, &reporter};

    const char* recordKey = cpu ? kCpuRecordKey : kSystemRecordKey;
    const sysinfo::FileText files = sysinfo::SystemFileText();
    const ProcessorRanking ranking = SampledProcessorRanking(files);
    // Each run keeps its own record as a single run would.
    const auto runSuite = [&]() -> std::optional<SuiteOutcome> {
        // Both come from the real records file before the suite runs, so `previous` is the record
        // as it stood. For a Systemtest the real record stays unchanged, because the suite writes
        // to the copy.
        const std::optional<std::int32_t> previous = StoredRecord(recordsFile, recordKey);
        const std::int32_t recordBefore = ReadRecord(recordsFile, recordKey);
        std::optional<SuiteOutcome> outcome;
        {
            // The pin lives only in this block: it covers the single-threaded run and is gone
            // before the parallel run starts.
            const RunPin pin(options.pin, SystemThreadAffinity(), ranking);
            if (!pin.Note().empty()) prompt << pin.Note() << std::endl;
            const auto start = std::chrono::steady_clock::now();
            const std::optional<std::int32_t> score = RunSuite(options.suite, context);
            // A declined start returns before any outcome is built, so the caller gets nothing for
            // this run.
            if (!score) return std::nullopt;
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            // A new record is flagged only for the CPU-Test and only when the score is above the
            // old record: 1200 over 1100 counts, while an equal 1100 does not.
            outcome = SuiteOutcome{suiteName,
                                   reporter.TakeSteps(),
                                   *score,
                                   previous,
                                   cpu && *score > recordBefore,
                                   elapsed.count(),
                                   cpu};
            outcome->cpu = pin.Processor();
        }
        if (cpu && options.threads > 1) {
            SingleThreadRun single{{}, outcome->score};
            // Copies the single-threaded units step by step, in order, as the baseline the
            // parallel run receives.
            for (std::size_t i = 0; i < single.units.size(); ++i) single.units[i] = outcome->steps[i].units;
            outcome->multiCore = RunMultiCore(options.threads, options.pin.mode, ranking, SystemThreadAffinity(),
                                              context, single, prompt);
        }
        return outcome;
    };
    if (options.runs > 1) {
        // One question for all runs, asked before the first run's conditions are read.
        if (!ConfirmTestStart(view)) return DeclinedStart(prompt);
        // After that single Yes, the question that each run asks is answered Yes without being
        // shown.
        view.AnswerYes();
    }
    RunKeeper keeper(options.historyFile, options.reportFile, prompt);
    const RepeatHooks hooks{runSuite,
                            [&view] { return view.ResultLabel().Text(); },
                            [&files] { return sysinfo::ReadRunConditions(files); },
                            sysinfo::MeasureClockMHz,
                            [] {
                                // Seconds since the steady clock's epoch; only differences between
                                // these values carry meaning.
                                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                                return std::chrono::duration<double>(now).count();
                            },
                            [&](const std::string& runJson) { keeper.Keep(suiteName, runJson); }};
    const int code =
        RunRepeatedly({options.runs, options.json, "terminal", view.DecimalSeparator()}, hooks, out, prompt);
    // The report is built against the real records file, not the scratch copy.
    if (code == 0) keeper.WriteReport(recordsFile);
    return code;
}

}  // namespace tempest
