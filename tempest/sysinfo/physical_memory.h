#pragma once

#include <cstdint>

#include "sysinfo/meminfo_parser.h"

namespace tempest::sysinfo {

enum class MemoryKind { Total, Available };

// Whole megabytes, rounded down; Total gets 1 added, as the page has always
// shown it. No 4 GB cap.
std::int64_t MemoryMB(const MemoryStatus& status, MemoryKind kind);

// From /proc/meminfo, read afresh on every call; 0 when it cannot be read.
std::int64_t PhysicalMemoryMB(MemoryKind kind);

}  // namespace tempest::sysinfo
