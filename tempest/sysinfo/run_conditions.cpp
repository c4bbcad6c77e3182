/*
 * Gathers one RunConditions reading through an injected FileText reader, so recorded files can
 * stand in for the live system. /proc/stat is read first because its cpuN lines supply the
 * processor numbers. Those numbers decide which cpufreq and thermal_throttle folders are visited,
 * so without /proc/stat no per-processor file is read. A file that is missing or does not parse
 * only leaves its part empty.
 */
#include "sysinfo/run_conditions.h"

#include <algorithm>

#include "sysinfo/file_reader.h"

namespace tempest::sysinfo {
namespace {

std::string ProcessorFolder(int number) { return "/sys/devices/system/cpu/cpu" + std::to_string(number); }

// A missing file and a failed parse both give nullopt. Parsed(*parsed) makes the parser's result
// into the returned type, turning ParseSysWord's string_view into an owned std::string before the
// local text it points into goes away.
template <typename Parsed, typename Parser>
std::optional<Parsed> ReadParsed(const FileText& files, const std::string& path, Parser parse) {
    const auto text = files(path);
    if (!text) return std::nullopt;
    const auto parsed = parse(*text);
    if (!parsed) return std::nullopt;
    return Parsed(*parsed);
}

void ReadFrequencies(const FileText& files, const std::vector<int>& processors, RunConditions& conditions) {
    for (const int number : processors) {
        const std::string folder = ProcessorFolder(number) + "/cpufreq/";
        if (const auto governor = ReadParsed<std::string>(files, folder + "scaling_governor", ParseSysWord)) {
            // Keeps each governor once, in the order it was first seen.
            if (std::find(conditions.governors.begin(), conditions.governors.end(), *governor) ==
                conditions.governors.end()) {
                conditions.governors.push_back(*governor);
            }
        }
        if (const auto kHz = ReadParsed<std::uint64_t>(files, folder + "scaling_cur_freq", ParseSysCounter)) {
            // scaling_cur_freq is in kHz, so 2400000 becomes 2400.0 MHz.
            conditions.frequenciesMHz.push_back(double(*kHz) / 1000.0);
        }
    }
}

void ReadThrottleCount(const FileText& files, const std::vector<int>& processors, RunConditions& conditions) {
    for (const int number : processors) {
        const std::string folder = ProcessorFolder(number) + "/thermal_throttle/";
        for (const char* counter : {"core_throttle_count", "package_throttle_count"}) {
            if (const auto count = ReadParsed<std::uint64_t>(files, folder + counter, ParseSysCounter)) {
                // Starts from 0 at the first counter found, so throttleCount stays empty only when
                // no processor offers either file.
                conditions.throttleCount = conditions.throttleCount.value_or(0) + *count;
            }
        }
    }
}

}  // namespace

FileText SystemFileText() {
    return [](const std::string& path) { return ReadTextFile(path.c_str()); };
}

RunConditions ReadRunConditions(const FileText& files) {
    RunConditions conditions;
    std::vector<int> processors;
    if (const auto procStat = files("/proc/stat")) {
        conditions.machine = ParseMachineTicks(*procStat);
        processors = ParseProcessorNumbers(*procStat);
    }
    conditions.ownTicks = ReadParsed<std::uint64_t>(files, "/proc/self/stat", ParseProcessTicks);
    conditions.load = ReadParsed<LoadAverage>(files, "/proc/loadavg", ParseLoadAverage);
    ReadFrequencies(files, processors, conditions);
    ReadThrottleCount(files, processors, conditions);
    return conditions;
}

}  // namespace tempest::sysinfo
