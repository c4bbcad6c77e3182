#pragma once

#include <string>
#include <string_view>

namespace tempest::sysinfo {

inline constexpr std::string_view kUnknownProcessor = "Unbekannter Prozessor";

// Deletes "(tm)"/"(TM)" in one left-to-right pass, then "(R)"/"(r)" in a
// second, and trims characters with codes 32 and below at both ends.
std::string CleanProcessorName(std::string_view raw);

// The cleaned name from /proc/cpuinfo text, or kUnknownProcessor when the
// first "model name" is missing or empty (text after a NUL does not count).
std::string ProcessorNameFromCpuInfo(std::string_view cpuinfo);

// Reads /proc/cpuinfo afresh on every call.
std::string ProcessorName();

}  // namespace tempest::sysinfo
