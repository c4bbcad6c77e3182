/*
 * Reads /proc/stat text line by line and sums the idle and iowait counters of each cpuN line.
 * ParseProcessorIdleTicks refills a caller's vector in the listed order and fails the whole parse
 * on one bad line. ParseIdleTicksByProcessor skips bad lines and pairs each count with the N from
 * its label.
 */
#include "sysinfo/proc_stat_parser.h"

#include <optional>

#include "sysinfo/text_lines.h"

namespace tempest::sysinfo {
namespace {

// Columns after the label: user nice system idle iowait ...; iowait is
// missing before Linux 2.5.41.
constexpr int kIdleColumn = 3;

bool IsProcessorLine(std::string_view line) {
    // The digit test rules out the aggregate "cpu" line, whose label ends after three letters.
    return line.size() > 3 && line.starts_with("cpu") && line[3] >= '0' && line[3] <= '9';
}

std::optional<std::uint64_t> IdleTicksOfLine(std::string_view line) {
    TakeField(line);  // the "cpuN" label
    // Skips the user, nice and system columns, so the next field is idle.
    for (int column = 0; column < kIdleColumn; ++column) TakeField(line);
    const auto idle = ParseWhole<std::uint64_t>(TakeField(line));
    if (!idle) return std::nullopt;
    const std::string_view iowaitField = TakeField(line);
    // A line with no iowait field comes from an older kernel, so idle alone is the count.
    if (iowaitField.empty()) return idle;
    const auto iowait = ParseWhole<std::uint64_t>(iowaitField);
    if (!iowait) return std::nullopt;
    // Counters wrap like the platform's own; differences stay right.
    return *idle + *iowait;
}

}  // namespace

std::vector<ProcessorIdle> ParseIdleTicksByProcessor(std::string_view procStat) {
    std::vector<ProcessorIdle> processors;
    while (!procStat.empty()) {
        const std::string_view line = TakeLine(procStat);
        if (!IsProcessorLine(line)) continue;
        std::string_view rest = line;
        // substr(3) drops "cpu" from the label and leaves N, so "cpu12" gives 12.
        const auto number = ParseWhole<int>(TakeField(rest).substr(3));
        const auto ticks = IdleTicksOfLine(line);
        if (number && ticks) processors.push_back({*number, *ticks});
    }
    return processors;
}

ProcStatResult ParseProcessorIdleTicks(std::string_view procStat, std::vector<std::uint64_t>& idleTicks) {
    idleTicks.clear();
    while (!procStat.empty()) {
        const std::string_view line = TakeLine(procStat);
        if (!IsProcessorLine(line)) continue;
        const auto ticks = IdleTicksOfLine(line);
        if (!ticks) return ProcStatResult::MissingIdleCounter;
        idleTicks.push_back(*ticks);
    }
    return idleTicks.empty() ? ProcStatResult::NoProcessorLines : ProcStatResult::Ok;
}

}  // namespace tempest::sysinfo
