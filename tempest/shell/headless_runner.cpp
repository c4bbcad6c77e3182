#include "shell/headless_runner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/error.h"
#include "engine/benchmark_data.h"
#include "engine/cpu_suite.h"
#include "engine/step_time.h"
#include "engine/system_suite.h"
#include "records/records.h"
#include "shell/console_pump.h"
#include "shell/console_view.h"
#include "shell/surface_png.h"
#include "shell/system_clock.h"
#include "sysinfo/json_text.h"

namespace tempest {

namespace {

struct StepResult {
    std::string name;
    long double units;
};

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
    const std::vector<StepResult>& Steps() const { return steps_; }

private:
    std::ostream& out_;
    const HeadlessOptions& options_;
    char separator_;
    std::vector<StepResult> steps_;
};

// What a finished run reports.
struct SuiteOutcome {
    const char* suite;
    std::vector<StepResult> steps;
    std::int32_t score;
    std::int32_t previousRecord;
    double runSeconds;  // wall time of the whole run, waits included
    bool recordKept;    // false where the score may not replace the record
};

bool Replaced(const SuiteOutcome& outcome) { return outcome.recordKept && outcome.score > outcome.previousRecord; }

// A copy of te3.ini in a folder of its own, removed again at the end.
class ScratchRecordsFile {
public:
    explicit ScratchRecordsFile(const std::filesystem::path& original) {
        std::string folder = (std::filesystem::temp_directory_path() / "tempest3.XXXXXX").string();
        if (!mkdtemp(folder.data())) throw Error("Kein temporärer Ordner für die Rekorde");
        folder_ = folder;
        std::error_code ignored;
        std::filesystem::copy_file(original, Path(), ignored);
    }
    ~ScratchRecordsFile() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ScratchRecordsFile(const ScratchRecordsFile&) = delete;
    ScratchRecordsFile& operator=(const ScratchRecordsFile&) = delete;
    std::filesystem::path Path() const { return folder_ / "te3.ini"; }

private:
    std::filesystem::path folder_;
};

double TimedSeconds(const SuiteOutcome& outcome) {
    long double timed = 0;
    for (const StepResult& step : outcome.steps) timed += step.units / kUnitsPerSecond;
    return double(timed);
}

void PrintText(std::ostream& out, const SuiteOutcome& outcome, const std::string& resultLine) {
    out << resultLine << "\n";
    if (!outcome.recordKept) {
        out << "Im Terminal gemessen, nicht als Rekord gespeichert (Rekord: " << outcome.previousRecord << " teps)\n";
    } else if (Replaced(outcome)) {
        out << "Neuer Rekord gespeichert (bisher " << outcome.previousRecord << " teps)\n";
    } else {
        out << "Kein neuer Rekord (Rekord: " << outcome.previousRecord << " teps)\n";
    }
    char times[128];
    std::snprintf(times, sizeof times, "Laufzeit %.3f s, davon %.3f s in den Messfenstern\n", outcome.runSeconds,
                  TimedSeconds(outcome));
    out << times;
}

// Numbers in JSON are locale-independent, whatever the user's locale says.
void PrintJson(std::ostream& out, const SuiteOutcome& outcome) {
    using sysinfo::JsonNumber;
    using sysinfo::JsonString;
    out << "{\"suite\":" << JsonString(outcome.suite) << ",\"host\":\"terminal\",\"steps\":[";
    for (std::size_t i = 0; i < outcome.steps.size(); ++i) {
        const StepResult& step = outcome.steps[i];
        const double milliseconds = std::round(double(step.units / kUnitsPerSecond) * 1e6) / 1e3;
        out << (i ? "," : "") << "{\"name\":" << JsonString(step.name) << ",\"units\":" << JsonNumber(double(step.units))
            << ",\"milliseconds\":" << JsonNumber(milliseconds) << "}";
    }
    out << "],\"score\":" << outcome.score << ",\"record\":{\"previous\":" << outcome.previousRecord
        << ",\"replaced\":" << (Replaced(outcome) ? "true" : "false")
        << "},\"runSeconds\":" << JsonNumber(std::round(outcome.runSeconds * 1e3) / 1e3)
        << ",\"timedSeconds\":" << JsonNumber(std::round(TimedSeconds(outcome) * 1e3) / 1e3) << "}" << std::endl;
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
    const bool cpu = options.suite == Suite::CpuTest;
    // The terminal's display work is nearly free, so its Systemtest score is
    // reported but never becomes the record the ranking receives; the run
    // keeps its record in a copy. The CPU-Test draws nothing on screen.
    std::optional<ScratchRecordsFile> scratch;
    if (!cpu) scratch.emplace(recordsFile);
    const SuiteContext context{view, data, clock, pump, scratch ? scratch->Path() : recordsFile, &reporter};

    const std::int32_t previous = ReadRecord(recordsFile, cpu ? kCpuRecordKey : kSystemRecordKey);
    const auto start = std::chrono::steady_clock::now();
    const std::optional<std::int32_t> score = RunSuite(options.suite, context);
    if (!score) {
        prompt << "Test nicht gestartet." << std::endl;
        return 1;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    const SuiteOutcome outcome{cpu ? "CPU-Test" : "Systemtest", reporter.Steps(), *score, previous, elapsed.count(), cpu};
    if (options.json) {
        PrintJson(out, outcome);
    } else {
        PrintText(out, outcome, view.ResultLabel().Text());
    }
    return 0;
}

}  // namespace tempest
