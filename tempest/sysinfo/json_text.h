#pragma once

#include <string>
#include <string_view>

namespace tempest::sysinfo {

// `text` as a quoted JSON string: quotes, backslashes and control characters
// escaped, every other byte as it is.
std::string JsonString(std::string_view text);

// Shortest text that reads back as the same double; locale-independent.
std::string JsonNumber(double value);

}  // namespace tempest::sysinfo
