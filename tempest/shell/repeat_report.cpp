/*
 * Writes the results of repeated benchmark runs as German text and as JSON. The text functions
 * print each run's conditions and then a summary of medians, ranges and variation coefficients,
 * using setting.decimalSeparator in every number. The JSON functions use JsonString and
 * JsonNumber. RepeatedRunJson adds conditions and flags to the fields that WriteRunJsonFields
 * writes for a single run. PrintRepeatedJson wraps all runs and the summary in one object. A
 * reading that is missing appears as "unbekannt" in the text and as null in the JSON.
 */
#include "shell/repeat_report.h"

#include <cmath>
#include <ostream>
#include <sstream>
#include <string>

#include "engine/extended_math.h"
#include "shell/fixed_text.h"
#include "shell/pinning/run_pin.h"
#include "shell/run_report.h"
#include "shell/step_milliseconds.h"
#include "sysinfo/json_text.h"

namespace tempest {

namespace {

using sysinfo::JsonNumber;
using sysinfo::JsonString;
using sysinfo::RunConditions;

// The fraction is scaled by 100 before formatting with two decimals: 0.0123 becomes 1.23 followed
// by " %".
std::string Percent(double fraction, char separator) { return FixedText(fraction * 100, 2, separator) + " %"; }

// "N teps (min - max teps, VK x %)".
std::string ScoreSpreadText(const Spread& score, char separator) {
    return FormatGeneral(score.median, separator) + " teps (" + FormatGeneral(score.minimum, separator) + " - " +
           FormatGeneral(score.maximum, separator) + " teps, VK " + Percent(score.variation, separator) + ")";
}

constexpr const char* kUnknown = "unbekannt";

// Example: {2400, 3000} gives "2400/3000 MHz". An empty list gives "unbekannt" without a unit.
std::string JoinedFrequencies(const std::vector<double>& frequencies, char separator) {
    if (frequencies.empty()) return kUnknown;
    std::string text;
    for (const double mhz : frequencies) text += (text.empty() ? "" : "/") + FixedText(mhz, 0, separator);
    return text + " MHz";
}

std::string LoadText(const RunConditions& conditions, char separator) {
    // The text shows only the one-minute load average; the JSON writes all three.
    return conditions.load ? FixedText(conditions.load->one, 2, separator) : kUnknown;
}

std::string GovernorText(const RunConditions& conditions) {
    std::string text;
    for (const std::string& governor : conditions.governors) text += (text.empty() ? "" : "/") + governor;
    // Several governors are joined with "/". When the list is empty, "unbekannt" is printed.
    return text.empty() ? kUnknown : text;
}

template <typename T, typename Write>
void JsonArray(std::ostream& out, const std::vector<T>& values, Write write) {
    out << "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        out << (i ? "," : "");
        write(values[i]);
    }
    out << "]";
}

// An absent count becomes null instead of 0, so a missing reading stays distinct from a zero
// count.
void JsonOptionalCount(std::ostream& out, const std::optional<std::uint64_t>& count) {
    if (count) {
        out << *count;
    } else {
        out << "null";
    }
}

void JsonConditions(std::ostream& out, const RunConditions& conditions) {
    out << "{\"governors\":";
    JsonArray(out, conditions.governors, [&](const std::string& governor) { out << JsonString(governor); });
    out << ",\"frequenciesMHz\":";
    JsonArray(out, conditions.frequenciesMHz, [&](double mhz) { out << JsonNumber(mhz); });
    out << ",\"loadAverage\":";
    if (conditions.load) {
        out << "[" << JsonNumber(conditions.load->one) << "," << JsonNumber(conditions.load->five) << ","
            << JsonNumber(conditions.load->fifteen) << "]";
    } else {
        out << "null";
    }
    out << ",\"throttleCount\":";
    JsonOptionalCount(out, conditions.throttleCount);
    out << ",\"machineTicks\":";
    // machineTicks is either an object holding total and idle or null, never a partial object.
    if (conditions.machine) {
        out << "{\"total\":" << conditions.machine->total << ",\"idle\":" << conditions.machine->idle << "}";
    } else {
        out << "null";
    }
    out << ",\"ownTicks\":";
    JsonOptionalCount(out, conditions.ownTicks);
    out << "}";
}

// Writes bare key-value pairs without braces, so that callers can wrap them or add fields.
void JsonSpread(std::ostream& out, const Spread& spread) {
    out << "\"median\":" << JsonNumber(spread.median) << ",\"min\":" << JsonNumber(spread.minimum)
        << ",\"max\":" << JsonNumber(spread.maximum) << ",\"cv\":" << JsonNumber(spread.variation);
}

}  // namespace

void PrintRunConditionsText(std::ostream& out, const RepeatedRun& run, const RepeatSetting& setting) {
    const char separator = setting.decimalSeparator;
    const sysinfo::RunWindow& window = run.window;
    // The governor comes only from the reading after the run. Frequencies and load are shown as
    // before -> after.
    out << "Bedingungen: " << setting.host << ", " << ProcessorText(run.outcome.cpu) << ", Takt "
        << FixedText(setting.startupClockMHz, 1, separator)
        << " MHz (Start), Regler " << GovernorText(run.after) << ", Frequenzen "
        << JoinedFrequencies(run.before.frequenciesMHz, separator) << " -> "
        << JoinedFrequencies(run.after.frequenciesMHz, separator) << ", Last " << LoadText(run.before, separator)
        << " -> " << LoadText(run.after, separator) << ", andere Prozesse "
        << (window.othersShare ? Percent(*window.othersShare, separator) : kUnknown) << ", Drosselungen "
        << (window.throttleEvents ? std::to_string(*window.throttleEvents) : kUnknown) << "\n";
    // The "Markiert:" line appears only when at least one flag is set, and it lists each set flag.
    if (window.clockDropped || window.othersBusy) {
        out << "Markiert:";
        if (window.clockDropped) out << " Takt gefallen.";
        if (window.othersBusy) out << " Andere Prozesse nahmen mehr als ein Zehntel des Rechners.";
        out << "\n";
    }
}

void PrintSummaryText(std::ostream& out, const RepeatSummary& summary, const RepeatSetting& setting) {
    const char separator = setting.decimalSeparator;
    out << "\nZusammenfassung (Median, Spanne, Variationskoeffizient):\n";
    for (const StepSpread& step : summary.steps) {
        out << " " << step.name << ": " << StepMillisecondsText(step.units.median, separator) << " ("
            << FixedText(JsonMilliseconds(step.units.minimum), 3, separator) << " - "
            << StepMillisecondsText(step.units.maximum, separator) << ", VK " << Percent(step.units.variation, separator) << ")\n";
    }
    out << "Ergebnis (Median): " << ScoreSpreadText(summary.score, separator) << "\n";
    // The multi-core lines need both the multi-core score and the efficiency; if either is
    // missing, both are left out. PrintRepeatedJson applies the same rule.
    if (summary.multiCoreScore && summary.efficiency) {
        out << "Mehrkern-Ergebnis (Median): " << ScoreSpreadText(*summary.multiCoreScore, separator)
            << ", Effizienz (Median) " << FixedText(summary.efficiency->median, 3, separator) << "\n";
    }
    // The threshold is shown as a percentage with one decimal, taken from kTrustedScoreVariation.
    if (summary.tooBusy) {
        out << "Achtung: Das Ergebnis schwankt um mehr als " << FixedText(kTrustedScoreVariation * 100, 1, separator)
            << " %. Der Rechner war zu beschäftigt, um dem Ergebnis zu trauen; wiederholen Sie den Test mit mehr "
               "Läufen (--runs) und schließen Sie andere Anwendungen.\n";
    }
    if (!summary.flaggedRuns.empty()) {
        out << "Markierte Läufe:";
        // The flagged run numbers are printed exactly as stored in the summary.
        for (const int run : summary.flaggedRuns) out << " " << run;
        out << "\n";
    }
}

std::string RepeatedRunJson(const RepeatedRun& run, std::size_t number) {
    std::ostringstream out;
    // The number comes from the caller; PrintRepeatedJson passes 1 for the first run.
    out << "{\"run\":" << number << ",";
    WriteRunJsonFields(out, run.outcome);
    out << ",\"conditions\":{\"before\":";
    JsonConditions(out, run.before);
    out << ",\"after\":";
    JsonConditions(out, run.after);
    // A missing share of other processes becomes null.
    out << ",\"othersShare\":" << (run.window.othersShare ? JsonNumber(*run.window.othersShare) : "null")
        << ",\"throttleEvents\":";
    JsonOptionalCount(out, run.window.throttleEvents);
    out << ",\"readSeconds\":" << JsonNumber(run.conditionsSeconds)
        << "},\"flags\":{\"clockDropped\":" << (run.window.clockDropped ? "true" : "false")
        << ",\"othersBusy\":" << (run.window.othersBusy ? "true" : "false") << "}}";
    return out.str();
}

void PrintRepeatedJson(std::ostream& out, const std::vector<RepeatedRun>& runs, const RepeatSummary& summary,
                       const RepeatSetting& setting, const std::optional<std::string>& error) {
    // With no runs, suite is written as an empty string and the runs array stays empty.
    out << "{\"suite\":" << JsonString(runs.empty() ? "" : runs.front().outcome.suite)
        << ",\"host\":" << JsonString(setting.host) << ",\"clockMHz\":" << JsonNumber(setting.startupClockMHz)
        << ",\"runs\":[";
    // Each run is numbered from 1 and separated from the previous one by a comma.
    for (std::size_t i = 0; i < runs.size(); ++i) out << (i ? "," : "") << RepeatedRunJson(runs[i], i + 1);
    out << "],\"summary\":{\"runs\":" << runs.size() << ",\"steps\":[";
    for (std::size_t i = 0; i < summary.steps.size(); ++i) {
        out << (i ? "," : "") << "{\"name\":" << JsonString(summary.steps[i].name) << ",\"units\":{";
        JsonSpread(out, summary.steps[i].units);
        out << "}}";
    }
    out << "],\"score\":{";
    JsonSpread(out, summary.score);
    out << "}";
    if (summary.multiCoreScore && summary.efficiency) {
        out << ",\"multiCoreScore\":{";
        JsonSpread(out, *summary.multiCoreScore);
        out << "},\"efficiency\":{";
        JsonSpread(out, *summary.efficiency);
        out << "}";
    }
    out << ",\"tooBusy\":" << (summary.tooBusy ? "true" : "false") << ",\"flaggedRuns\":";
    JsonArray(out, summary.flaggedRuns, [&](int run) { out << run; });
    out << "}";
    // The error key is written only when an error was given.
    if (error) out << ",\"error\":" << JsonString(*error);
    // endl ends the document with a newline and flushes the stream.
    out << "}" << std::endl;
}

}  // namespace tempest
