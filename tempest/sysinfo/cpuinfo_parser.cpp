/*
 * Scans /proc/cpuinfo text line by line for the first key that equals "model name" once trailing
 * blanks are trimmed. It returns the rest of that line as a view into the input.
 */
#include "sysinfo/cpuinfo_parser.h"

#include "sysinfo/text_lines.h"

namespace tempest::sysinfo {

std::optional<std::string_view> ParseFirstModelName(std::string_view cpuinfo) {
    constexpr std::string_view kKey = "model name";
    while (!cpuinfo.empty()) {
        const std::string_view line = TakeLine(cpuinfo);
        const auto colon = line.find(':');
        // Lines without a colon, and keys that differ after trimming, are skipped.
        if (colon == std::string_view::npos || TrimTrailingBlanks(line.substr(0, colon)) != kKey) continue;
        std::string_view value = line.substr(colon + 1);
        // Only one leading space is removed; any further blanks stay in the value.
        if (value.starts_with(' ')) value.remove_prefix(1);
        return value;
    }
    return std::nullopt;
}

}  // namespace tempest::sysinfo
