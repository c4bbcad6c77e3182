#pragma once

#include <optional>
#include <string_view>

namespace tempest::sysinfo {

// The value of the first "model name" line of /proc/cpuinfo text, without the
// blank that separates it from the colon; nullopt when no such line exists.
// The view points into `cpuinfo`.
std::optional<std::string_view> ParseFirstModelName(std::string_view cpuinfo);

}  // namespace tempest::sysinfo
