/*
 * Finds the last PRETTY_NAME assignment in os-release text and strips its quoting.
 */
#include "sysinfo/os_release_parser.h"

#include "sysinfo/text_lines.h"

namespace tempest::sysinfo {
namespace {

std::string Unquote(std::string_view value) {
    // Trailing blanks are trimmed first so they cannot hide a closing quote; a value is unquoted
    // only when it starts and ends with the same quote character.
    value = TrimTrailingBlanks(value);
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
        return std::string(value.substr(1, value.size() - 2));
    }
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
        std::string text;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size()) ++i;
            text.push_back(value[i]);
        }
        return text;
    }
    return std::string(value);
}

}  // namespace

std::optional<std::string> ParsePrettyName(std::string_view osRelease) {
    constexpr std::string_view kKey = "PRETTY_NAME=";
    std::optional<std::string> prettyName;
    while (!osRelease.empty()) {
        const std::string_view line = TakeLine(osRelease);
        if (line.starts_with(kKey)) prettyName = Unquote(line.substr(kKey.size()));
    }
    // A value that unquotes to nothing, such as "", counts as missing.
    if (prettyName && prettyName->empty()) return std::nullopt;
    return prettyName;
}

}  // namespace tempest::sysinfo
