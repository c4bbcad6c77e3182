#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sysinfo/processor_signature.h"

namespace tempest::sysinfo {

// Value texts of the system information page and its meters.

// Nearest integer, ties to the even neighbour (1000.5 -> 1000, 12.5 -> 12).
std::int64_t RoundHalfEven(double value);

// "<name> @ <whole MHz> MHz".
std::string ProcessorLabelText(std::string_view processorName, double clockMHz);

// "Family: 15  |  Model: 2  |  Stepping: 9".
std::string SignatureLabelText(const ProcessorSignature& signature);

// "<n> MB RAM total  |  "; the free-memory text continues the line.
std::string TotalMemoryLabelText(std::int64_t totalMB);

// "<n> MB RAM frei".
std::string FreeMemoryLabelText(std::int64_t freeMB);

// Used memory in whole percent, truncated; 0 when the total is unknown.
int UsedMemoryPercent(std::int64_t totalMB, std::int64_t freeMB);

// Load fraction in percent, ties to even, not clamped (the meters clamp).
std::int64_t LoadPercent(double usage);

}  // namespace tempest::sysinfo
