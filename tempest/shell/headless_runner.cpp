#include "shell/headless_runner.h"

#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "engine/benchmark_data.h"
#include "engine/clock.h"
#include "engine/cpu_test.h"
#include "shell/console_view.h"
#include "shell/json_writer.h"
#include "shell/records.h"
#include "shell/sleeping_pump.h"

namespace tempest {

namespace {

struct StepResult {
    std::string name;
    long double units;
};

// What a finished run reports.
struct SuiteOutcome {
    const char* suite;
    std::vector<StepResult> steps;
    std::int32_t score;
    std::int32_t previousRecord;
    bool recordReplaced;
    double runSeconds;  // wall time of the whole run, waits included
};

// Share of the run spent outside the timed windows, waits included.
double OutsideShare(const SuiteOutcome& outcome) {
    long double timed = 0;
    for (const StepResult& step : outcome.steps) timed += step.units / kUnitsPerSecond;
    return outcome.runSeconds > 0 ? double(1 - timed / outcome.runSeconds) : 0;
}

void PrintText(std::ostream& out, const SuiteOutcome& outcome, const std::string& resultLine) {
    out << resultLine << "\n";
    if (outcome.recordReplaced) {
        out << "Neuer Rekord gespeichert (bisher " << outcome.previousRecord << " teps)\n";
    } else {
        out << "Kein neuer Rekord (Rekord: " << outcome.previousRecord << " teps)\n";
    }
    char share[96];
    std::snprintf(share, sizeof share, "Laufzeit %.3f s, davon %.2f %% außerhalb der Messfenster\n", outcome.runSeconds,
                  100 * OutsideShare(outcome));
    out << share;
}

void PrintJson(std::ostream& out, const SuiteOutcome& outcome) {
    out << "{\"suite\":" << JsonString(outcome.suite) << ",\"steps\":[";
    for (std::size_t i = 0; i < outcome.steps.size(); ++i) {
        char numbers[96];
        std::snprintf(numbers, sizeof numbers, ",\"units\":%.0Lf,\"milliseconds\":%.3Lf}", outcome.steps[i].units,
                      outcome.steps[i].units / kUnitsPerSecond * 1000);
        out << (i ? "," : "") << "{\"name\":" << JsonString(outcome.steps[i].name) << numbers;
    }
    char share[32];
    std::snprintf(share, sizeof share, "%.6f", OutsideShare(outcome));
    out << "],\"score\":" << outcome.score << ",\"record\":{\"previous\":" << outcome.previousRecord
        << ",\"replaced\":" << (outcome.recordReplaced ? "true" : "false") << "},\"runSeconds\":" << outcome.runSeconds
        << ",\"outsideTimedShare\":" << share << "}" << std::endl;
}

}  // namespace

int RunHeadless(const HeadlessOptions& options, const std::filesystem::path& recordsFile, std::ostream& out,
                std::ostream& prompt, std::istream& in) {
    ConsoleView view(out, prompt, in, {options.assumeYes, options.json});
    BenchmarkData data;
    SystemClock clock;
    SleepingPump pump;
    const SuiteContext context{view, data, clock, pump, recordsFile};

    const std::int32_t previous = ReadRecord(recordsFile, kCpuRecordKey);
    CpuTest test(context);
    const auto start = std::chrono::steady_clock::now();
    if (!test.Run()) {
        prompt << "Test nicht gestartet." << std::endl;
        return 1;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    SuiteOutcome outcome{"CPU-Test", {}, test.Score(), previous, test.Score() > previous, elapsed.count()};
    for (int i = 0; i < kCpuSteps; ++i) outcome.steps.push_back({CpuTest::StepName(i), test.StepTimes()[i]});
    if (options.json) {
        PrintJson(out, outcome);
    } else {
        PrintText(out, outcome, view.ResultLabel().Text());
    }
    return 0;
}

}  // namespace tempest
