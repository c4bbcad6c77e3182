/*
 * Renders a parallel run's outcome in two forms: German console text with one line per step and a
 * closing summary, and JSON members added to an object that the caller has already opened. Both
 * forms round efficiencies to three decimals through the same helper, so the text and the JSON
 * show the same figures.
 */
#include "shell/multicore/multi_core_report.h"

#include <cmath>
#include <ostream>

#include "engine/extended_math.h"
#include "engine/step_time.h"
#include "shell/pinning/run_pin.h"
#include "shell/run_report.h"
#include "sysinfo/json_text.h"

namespace tempest {
namespace {

// Rounds half away from zero at three decimals. For example, 0.98765 becomes 987.65, then 988,
// then 0.988.
double Thousandths(double value) { return std::round(value * 1000) / 1000; }

std::string EfficiencyText(double efficiency, char separator) {
    return FormatGeneral(Thousandths(efficiency), separator);
}

}  // namespace

void PrintMultiCoreText(std::ostream& out, const MultiCoreOutcome& outcome, std::int32_t singleScore,
                        char decimalSeparator) {
    // Processors are listed in thread order, and a thread left unpinned shows as "Prozessor nicht
    // gebunden".
    out << "Mehrkern-Lauf mit " << outcome.threads << " Fäden (";
    for (std::size_t i = 0; i < outcome.processors.size(); ++i) {
        out << (i ? ", " : "") << ProcessorText(outcome.processors[i]);
    }
    out << "):\n";
    for (const MultiCoreStep& step : outcome.steps) {
        out << " " << step.name << ":" << StepTimeText(step.units, decimalSeparator) << ", Effizienz "
            << EfficiencyText(step.efficiency, decimalSeparator) << "\n";
    }
    // The overall efficiency compares the multi-core score with threads times the single score,
    // not the step efficiencies above it.
    out << "Mehrkern-Ergebnis: " << outcome.score << " teps, Einzelkern: " << singleScore << " teps, Effizienz "
        << EfficiencyText(outcome.efficiency, decimalSeparator) << "\n";
}

void WriteMultiCoreJsonFields(std::ostream& out, const MultiCoreOutcome& outcome) {
    using sysinfo::JsonNumber;
    using sysinfo::JsonString;
    // Every member starts with a comma, so the caller must already have written at least one
    // member of the enclosing object.
    out << ",\"threads\":" << outcome.threads << ",\"multiCoreScore\":" << outcome.score
        << ",\"efficiency\":" << JsonNumber(Thousandths(outcome.efficiency)) << ",\"multiCoreCpus\":[";
    for (std::size_t i = 0; i < outcome.processors.size(); ++i) {
        // An unpinned thread is written as JSON null, so each array position still matches its
        // thread.
        out << (i ? "," : "") << (outcome.processors[i] ? std::to_string(*outcome.processors[i]) : "null");
    }
    out << "],\"multiCoreSteps\":[";
    for (std::size_t i = 0; i < outcome.steps.size(); ++i) {
        const MultiCoreStep& step = outcome.steps[i];
        // Each step carries both the raw clock units and their conversion to milliseconds.
        out << (i ? "," : "") << "{\"name\":" << JsonString(step.name)
            << ",\"units\":" << JsonNumber(double(step.units))
            << ",\"milliseconds\":" << JsonNumber(JsonMilliseconds(step.units))
            << ",\"efficiency\":" << JsonNumber(Thousandths(step.efficiency)) << "}";
    }
    out << "]";
}

}  // namespace tempest
