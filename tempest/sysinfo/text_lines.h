#pragma once

#include <string_view>

namespace tempest::sysinfo {

// Splits the first line off `rest` (the last line needs no newline) and
// leaves `rest` behind it. Loop with `while (!rest.empty())`.
constexpr std::string_view TakeLine(std::string_view& rest) {
    const auto end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return line;
}

// Removes blanks and tabs at the end, as /proc pads its keys with them.
constexpr std::string_view TrimTrailingBlanks(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace tempest::sysinfo
