#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sysinfo/run_conditions_parser.h"

namespace tempest::sysinfo {

// A file's whole text, or nullopt when it is missing or unreadable. Tests
// hand in recorded files.
using FileText = std::function<std::optional<std::string>(const std::string& path)>;

// The files of the running system.
FileText SystemFileText();

// What the machine looked like at one moment, as far as it tells: each part
// is empty where /proc or /sys does not offer it.
struct RunConditions {
    std::optional<MachineTicks> machine;    // /proc/stat
    std::optional<std::uint64_t> ownTicks;  // this process, /proc/self/stat
    std::optional<LoadAverage> load;        // /proc/loadavg
    std::vector<std::string> governors;     // cpufreq governors in use, each once
    std::vector<double> frequenciesMHz;     // cpufreq current frequency of each processor
    // Thermal throttle events of all processors (core and package counts
    // added up, so a package's events count once per processor); only its
    // growth over a run means something.
    std::optional<std::uint64_t> throttleCount;
};

// Reads the conditions; takes a few file reads per processor and allocates,
// so it belongs outside any timed window.
RunConditions ReadRunConditions(const FileText& files);

}  // namespace tempest::sysinfo
