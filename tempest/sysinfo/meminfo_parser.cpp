/*
 * Pulls MemTotal and MemAvailable, with MemFree as the fallback, out of /proc/meminfo text one
 * line at a time, and converts each "<n> kB" value to bytes.
 */
#include "sysinfo/meminfo_parser.h"

#include <charconv>
#include <limits>

#include "sysinfo/text_lines.h"

namespace tempest::sysinfo {
namespace {

constexpr std::uint64_t kBytesPerKilobyte = 1024;

// "<blanks><n> kB" as bytes; nullopt for anything else.
std::optional<std::uint64_t> ParseKilobytes(std::string_view value) {
    const auto start = value.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::nullopt;
    value.remove_prefix(start);
    std::uint64_t kilobytes = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), kilobytes);
    // Anything after the number other than exactly " kB", such as a missing unit or an extra
    // trailing blank, rejects the value.
    if (error != std::errc() || std::string_view(end, value.data() + value.size() - end) != " kB") return std::nullopt;
    // A count above max/1024 would wrap when multiplied by 1024, so it is refused here instead.
    if (kilobytes > std::numeric_limits<std::uint64_t>::max() / kBytesPerKilobyte) return std::nullopt;
    return kilobytes * kBytesPerKilobyte;
}

}  // namespace

std::optional<MemoryStatus> ParseMemInfo(std::string_view meminfo) {
    std::optional<std::uint64_t> total, available, free;
    while (!meminfo.empty()) {
        const std::string_view line = TakeLine(meminfo);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, colon);
        const std::string_view value = line.substr(colon + 1);
        if (key == "MemTotal") {
            // A later line with the same key overwrites the earlier value, and an unreadable value
            // resets it to nullopt rather than keeping the old one.
            total = ParseKilobytes(value);
        } else if (key == "MemAvailable") {
            available = ParseKilobytes(value);
        } else if (key == "MemFree") {
            free = ParseKilobytes(value);
        }
    }
    if (!available) available = free;
    if (!total || !available) return std::nullopt;
    return MemoryStatus{*total, *available};
}

}  // namespace tempest::sysinfo
