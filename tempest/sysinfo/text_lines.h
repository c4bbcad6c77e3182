#pragma once

#include <charconv>
#include <optional>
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

// Splits the next field separated by blanks, tabs or newlines off `rest`;
// an empty view once nothing but separators is left.
constexpr std::string_view TakeField(std::string_view& rest) {
    constexpr std::string_view kSeparators = " \t\n";
    const auto start = rest.find_first_not_of(kSeparators);
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    const auto end = rest.find_first_of(kSeparators);
    const std::string_view field = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    return field;
}

// The whole field as a number, or nullopt when anything else is in it.
template <typename Number>
std::optional<Number> ParseWhole(std::string_view field) {
    Number value{};
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || error != std::errc() || end != field.data() + field.size()) return std::nullopt;
    return value;
}

}  // namespace tempest::sysinfo
