#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tempest::sysinfo {

enum class ProcStatResult {
    Ok,
    NoProcessorLines,    // no "cpuN" line at all
    MissingIdleCounter,  // a "cpuN" line without a readable idle field
};

// Idle time in clock ticks of every "cpuN" line of /proc/stat text, in the
// order listed. Idle time is the idle plus the iowait column: a processor
// waiting for I/O has nothing to run. The aggregate "cpu" line is not used.
// `idleTicks` is cleared and refilled, so a caller that keeps it allocates
// nothing once it has the capacity.
ProcStatResult ParseProcessorIdleTicks(std::string_view procStat, std::vector<std::uint64_t>& idleTicks);

// The idle ticks (idle plus iowait) of one processor, by its number N of "cpuN".
struct ProcessorIdle {
    int number = 0;
    std::uint64_t idleTicks = 0;
};
// Every readable "cpuN" line of /proc/stat text; a damaged line is left out,
// so the others still count.
std::vector<ProcessorIdle> ParseIdleTicksByProcessor(std::string_view procStat);

}  // namespace tempest::sysinfo
