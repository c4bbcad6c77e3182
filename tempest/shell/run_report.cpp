/*
 * Reports one finished run as text or as JSON. The text gives the result line, what became of the
 * record, and the wall-clock and timed seconds. The JSON gives the suite, host, each step's units
 * and milliseconds, the score, record, times and processor, plus the parallel run's members when
 * there was one. WriteRunJsonFields is shared so that other reports can embed the same members in
 * their own objects.
 */
#include "shell/run_report.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "engine/step_time.h"
#include "shell/multicore/multi_core_report.h"
#include "sysinfo/json_text.h"

namespace tempest {

namespace {

double TimedSeconds(const SuiteOutcome& outcome) {
    long double timed = 0;
    // Summed in long double before narrowing, so that many short steps lose no precision.
    for (const StepResult& step : outcome.steps) timed += step.units / kUnitsPerSecond;
    return double(timed);
}

std::string DecodedOrNone(std::optional<std::int32_t> record) {
    return record ? std::to_string(*record) + " teps" : "kein Rekord";
}

}  // namespace

void PrintRunText(std::ostream& out, const SuiteOutcome& outcome, const std::string& resultLine) {
    out << resultLine << "\n";
    // A record that may not be kept takes precedence; only kept records are told as replaced or
    // not.
    if (!outcome.recordKept) {
        out << "Im Terminal gemessen, nicht als Rekord gespeichert (Rekord: " << DecodedOrNone(outcome.previousRecord)
            << ")\n";
    } else if (!outcome.recordReplaced) {
        out << "Kein neuer Rekord (Rekord: " << DecodedOrNone(outcome.previousRecord) << ")\n";
    } else {
        out << "Neuer Rekord gespeichert (bisher " << DecodedOrNone(outcome.previousRecord) << ")\n";
    }
    char times[128];
    std::snprintf(times, sizeof times, "Laufzeit %.3f s, davon %.3f s in den Messfenstern\n", outcome.runSeconds,
                  TimedSeconds(outcome));
    out << times;
}

// For example, 0.0123456789 s becomes 12345.6789 after the first scaling, rounds to 12346 and
// gives 12.346 ms.
double JsonMilliseconds(long double units) { return std::round(double(units / kUnitsPerSecond) * 1e6) / 1e3; }

void WriteRunJsonFields(std::ostream& out, const SuiteOutcome& outcome) {
    using sysinfo::JsonNumber;
    using sysinfo::JsonString;
    out << "\"suite\":" << JsonString(outcome.suite) << ",\"host\":" << JsonString(outcome.host) << ",\"steps\":[";
    for (std::size_t i = 0; i < outcome.steps.size(); ++i) {
        const StepResult& step = outcome.steps[i];
        out << (i ? "," : "") << "{\"name\":" << JsonString(step.name) << ",\"units\":" << JsonNumber(double(step.units))
            << ",\"milliseconds\":" << JsonNumber(JsonMilliseconds(step.units)) << "}";
    }
    // The score and previous record are written as plain integers, and an absent record or
    // processor as JSON null.
    out << "],\"score\":" << outcome.score << ",\"record\":{\"previous\":"
        << (outcome.previousRecord ? std::to_string(*outcome.previousRecord) : "null")
        << ",\"replaced\":" << (outcome.recordReplaced ? "true" : "false")
        << "},\"runSeconds\":" << JsonNumber(std::round(outcome.runSeconds * 1e3) / 1e3)
        << ",\"timedSeconds\":" << JsonNumber(std::round(TimedSeconds(outcome) * 1e3) / 1e3)
        << ",\"cpu\":" << (outcome.cpu ? std::to_string(*outcome.cpu) : "null");
    if (outcome.multiCore) WriteMultiCoreJsonFields(out, *outcome.multiCore);
}

std::string RunJson(const SuiteOutcome& outcome) {
    std::ostringstream json;
    json << "{";
    WriteRunJsonFields(json, outcome);
    json << "}";
    return json.str();
}

void PrintRunJson(std::ostream& out, const SuiteOutcome& outcome) { out << RunJson(outcome) << std::endl; }

}  // namespace tempest
