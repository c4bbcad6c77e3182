#include "sysinfo/run_conditions_parser.h"

#include <cmath>

#include "sysinfo/text_lines.h"

namespace tempest::sysinfo {
namespace {

// Columns of the "cpu" lines that are time of their own: user nice system
// idle iowait irq softirq steal (guest and guest_nice are inside user and nice).
constexpr int kOwnTimeColumns = 8;
constexpr int kIdleColumn = 3;
constexpr int kIowaitColumn = 4;
// Far above any machine; keeps a damaged file from naming absurd folders.
constexpr unsigned kHighestProcessorNumber = 65535;

}  // namespace

std::optional<MachineTicks> ParseMachineTicks(std::string_view procStat) {
    while (!procStat.empty()) {
        std::string_view line = TakeLine(procStat);
        if (TakeField(line) != "cpu") continue;
        MachineTicks ticks;
        for (int column = 0; column < kOwnTimeColumns; ++column) {
            const std::string_view field = TakeField(line);
            if (field.empty() && column > kIdleColumn) break;  // older kernels list fewer columns
            const auto value = ParseWhole<std::uint64_t>(field);
            if (!value) return std::nullopt;
            ticks.total += *value;
            if (column == kIdleColumn || column == kIowaitColumn) ticks.idle += *value;
        }
        return ticks;
    }
    return std::nullopt;
}

std::vector<int> ParseProcessorNumbers(std::string_view procStat) {
    std::vector<int> numbers;
    while (!procStat.empty()) {
        std::string_view line = TakeLine(procStat);
        const std::string_view label = TakeField(line);
        if (!label.starts_with("cpu")) continue;
        const auto number = ParseWhole<unsigned>(label.substr(3));
        if (number && *number <= kHighestProcessorNumber) numbers.push_back(int(*number));
    }
    return numbers;
}

std::optional<std::uint64_t> ParseProcessTicks(std::string_view pidStat) {
    const auto nameEnd = pidStat.rfind(')');
    if (nameEnd == std::string_view::npos) return std::nullopt;
    std::string_view rest = pidStat.substr(nameEnd + 1);
    // After the name: state (field 3) ... utime (field 14), stime (field 15).
    constexpr int kFieldsBeforeUserTime = 14 - 3;
    for (int field = 0; field < kFieldsBeforeUserTime; ++field) TakeField(rest);
    const auto user = ParseWhole<std::uint64_t>(TakeField(rest));
    const auto system = ParseWhole<std::uint64_t>(TakeField(rest));
    if (!user || !system) return std::nullopt;
    return *user + *system;
}

std::optional<LoadAverage> ParseLoadAverage(std::string_view loadavg) {
    LoadAverage load;
    for (double* value : {&load.one, &load.five, &load.fifteen}) {
        const auto parsed = ParseWhole<double>(TakeField(loadavg));
        if (!parsed || !std::isfinite(*parsed) || *parsed < 0) return std::nullopt;
        *value = *parsed;
    }
    return load;
}

std::optional<std::uint64_t> ParseSysCounter(std::string_view text) {
    return ParseWhole<std::uint64_t>(TakeField(text));
}

std::optional<std::string_view> ParseSysWord(std::string_view text) {
    const std::string_view word = TakeField(text);
    if (word.empty()) return std::nullopt;
    return word;
}

}  // namespace tempest::sysinfo
