#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tempest::sysinfo {

// PRETTY_NAME of an os-release file (KEY=value lines, the value plain or in
// single or double quotes, backslash escapes inside double quotes); nullopt
// when the key is missing or its value is empty. The last assignment wins,
// as when the file is sourced by a shell.
std::optional<std::string> ParsePrettyName(std::string_view osRelease);

}  // namespace tempest::sysinfo
