/*
 * Builds the label texts and percent values of the system information page from raw figures.
 */
#include "sysinfo/page_texts.h"

#include <cmath>

namespace tempest::sysinfo {

std::int64_t RoundHalfEven(double value) {
    // nearbyint follows the default rounding mode, which rounds ties to even.
    return static_cast<std::int64_t>(std::nearbyint(value));
}

std::string ProcessorLabelText(std::string_view processorName, double clockMHz) {
    return std::string(processorName) + " @ " + std::to_string(RoundHalfEven(clockMHz)) + " MHz";
}

std::string SignatureLabelText(const ProcessorSignature& signature) {
    return "Family: " + std::to_string(signature.Family) + "  |  Model: " + std::to_string(signature.Model) +
           "  |  Stepping: " + std::to_string(signature.Stepping);
}

std::string TotalMemoryLabelText(std::int64_t totalMB) { return std::to_string(totalMB) + " MB RAM total  |  "; }

std::string FreeMemoryLabelText(std::int64_t freeMB) { return std::to_string(freeMB) + " MB RAM frei"; }

int UsedMemoryPercent(std::int64_t totalMB, std::int64_t freeMB) {
    if (totalMB <= 0) return 0;
    // Truncates toward zero: 1000 MB total with 333 MB free gives 66.7, which becomes 66.
    return static_cast<int>(static_cast<double>(totalMB - freeMB) / static_cast<double>(totalMB) * 100.0);
}

// A usage of 0.125 becomes exactly 12.5 and rounds to 12; a usage above 1 gives a value above 100.
std::int64_t LoadPercent(double usage) { return RoundHalfEven(usage * 100.0); }

}  // namespace tempest::sysinfo
