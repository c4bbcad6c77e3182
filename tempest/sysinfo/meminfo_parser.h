#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tempest::sysinfo {

struct MemoryStatus {
    std::uint64_t totalBytes = 0;
    std::uint64_t availableBytes = 0;
};

// MemTotal and MemAvailable of /proc/meminfo text ("Key:  <n> kB" lines).
// Kernels before 3.14 lack MemAvailable; MemFree stands in for it there.
// nullopt when MemTotal (or both MemAvailable and MemFree) is missing or
// unreadable, or a value does not fit in 64 bits of bytes.
std::optional<MemoryStatus> ParseMemInfo(std::string_view meminfo);

}  // namespace tempest::sysinfo
