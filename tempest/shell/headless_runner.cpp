#include "shell/headless_runner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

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
};

double TimedSeconds(const SuiteOutcome& outcome) {
    long double timed = 0;
    for (const StepResult& step : outcome.steps) timed += step.units / kUnitsPerSecond;
    return double(timed);
}

void PrintText(std::ostream& out, const SuiteOutcome& outcome, const std::string& resultLine) {
    out << resultLine << "\n";
    if (outcome.score > outcome.previousRecord) {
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
    out << "{\"suite\":" << JsonString(outcome.suite) << ",\"steps\":[";
    for (std::size_t i = 0; i < outcome.steps.size(); ++i) {
        const StepResult& step = outcome.steps[i];
        const double milliseconds = std::round(double(step.units / kUnitsPerSecond) * 1e6) / 1e3;
        out << (i ? "," : "") << "{\"name\":" << JsonString(step.name) << ",\"units\":" << JsonNumber(double(step.units))
            << ",\"milliseconds\":" << JsonNumber(milliseconds) << "}";
    }
    out << "],\"score\":" << outcome.score << ",\"record\":{\"previous\":" << outcome.previousRecord
        << ",\"replaced\":" << (outcome.score > outcome.previousRecord ? "true" : "false")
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
    const SuiteContext context{view, data, clock, pump, recordsFile, &reporter};

    const bool cpu = options.suite == Suite::CpuTest;
    const std::int32_t previous = ReadRecord(recordsFile, cpu ? kCpuRecordKey : kSystemRecordKey);
    const auto start = std::chrono::steady_clock::now();
    const std::optional<std::int32_t> score = RunSuite(options.suite, context);
    if (!score) {
        prompt << "Test nicht gestartet." << std::endl;
        return 1;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    const SuiteOutcome outcome{cpu ? "CPU-Test" : "Systemtest", reporter.Steps(), *score, previous, elapsed.count()};
    if (options.json) {
        PrintJson(out, outcome);
    } else {
        PrintText(out, outcome, view.ResultLabel().Text());
    }
    return 0;
}

}  // namespace tempest
