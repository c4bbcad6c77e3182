#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tempest::sysinfo {

// Time of all processors together from the aggregate "cpu" line of
// /proc/stat, in clock ticks. Idle counts the iowait column too: a processor
// waiting for I/O runs nothing. Guest time is already part of user time.
struct MachineTicks {
    std::uint64_t total = 0;
    std::uint64_t idle = 0;
};
std::optional<MachineTicks> ParseMachineTicks(std::string_view procStat);

// The numbers N of the "cpuN" lines of /proc/stat: the processors online.
std::vector<int> ParseProcessorNumbers(std::string_view procStat);

// User plus system time of a process from its /proc/<pid>/stat text, in
// clock ticks. The command name in parentheses may hold blanks and ")".
std::optional<std::uint64_t> ParseProcessTicks(std::string_view pidStat);

// The three load averages of /proc/loadavg, read the same in every locale.
struct LoadAverage {
    double one = 0;
    double five = 0;
    double fifteen = 0;
};
std::optional<LoadAverage> ParseLoadAverage(std::string_view loadavg);

// A /sys value that holds one unsigned number (cpufreq kHz, throttle counts).
std::optional<std::uint64_t> ParseSysCounter(std::string_view text);

// A /sys value that holds one word (the cpufreq governor); nullopt when blank.
std::optional<std::string_view> ParseSysWord(std::string_view text);

}  // namespace tempest::sysinfo
