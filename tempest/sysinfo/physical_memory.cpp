/*
 * Converts parsed /proc/meminfo figures into whole megabytes and reads the file anew for each
 * query.
 */
#include "sysinfo/physical_memory.h"

#include "sysinfo/file_reader.h"

namespace tempest::sysinfo {

std::int64_t MemoryMB(const MemoryStatus& status, MemoryKind kind) {
    switch (kind) {
        // Shifting right by 20 divides by 1,048,576, so 8,589,934,592 bytes gives 8192, which is
        // shown as 8193.
        case MemoryKind::Total: return static_cast<std::int64_t>(status.totalBytes >> 20) + 1;
        case MemoryKind::Available: return static_cast<std::int64_t>(status.availableBytes >> 20);
    }
    return 0;
}

std::int64_t PhysicalMemoryMB(MemoryKind kind) {
    const auto text = ReadTextFile("/proc/meminfo");
    if (!text) return 0;
    const auto status = ParseMemInfo(*text);
    return status ? MemoryMB(*status, kind) : 0;
}

}  // namespace tempest::sysinfo
