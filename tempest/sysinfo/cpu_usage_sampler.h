#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace tempest::sysinfo {

inline constexpr std::string_view kProcessorObjectMissing = "Unable to locate the \"Processor\" performance object";
inline constexpr std::string_view kUsageCounterMissing = "Unable to locate the \"% of CPU usage\" performance counter";
inline constexpr std::string_view kCpuIndexOutOfBounds = "CPU index out of bounds";

// Where the sampler gets its readings; tests substitute recorded ones.
struct CpuUsageSources {
    // /proc/stat text, valid until the next call; nullopt when unreadable.
    std::function<std::optional<std::string_view>()> readProcStat;
    // Wall-clock time in milliseconds.
    std::function<std::int64_t()> wallClockMilliseconds;
    // Clock ticks per second of the /proc/stat counters (USER_HZ).
    std::int64_t clockTicksPerSecond = 100;
};

// The live /proc/stat, the system clock and the kernel's USER_HZ.
CpuUsageSources LinuxCpuUsageSources();

// Processor load from the idle time of each processor between two samples.
// Instances are the processors in the order /proc/stat lists them, followed
// by the total, whose idle time is the average over the processors; so one
// processor gives two instances and the total is the load of all together.
// Idle counters and time stamps are kept in 100-nanosecond units.
class CpuUsageSampler {
public:
    CpuUsageSampler();
    explicit CpuUsageSampler(CpuUsageSources sources);

    // Takes one sample of all instances. The first sample fixes the number of
    // instances. Raises SysInfoError with kProcessorObjectMissing when
    // /proc/stat cannot be read, lists no processor, or lists another number of
    // processors than the first sample did, and with kUsageCounterMissing when
    // a processor's idle counter cannot be read. A failed sample changes nothing.
    void CollectSample();

    // Number of instances (processors + 1); takes the first sample when none
    // has been taken. Raises what CollectSample raises.
    int ProcessorCount();

    // Index of the instance that totals all processors.
    int TotalIndex() { return ProcessorCount() - 1; }

    // Load of one instance over the last two samples as a fraction (1.0 =
    // fully busy), not clamped: jitter between counters and clock can step
    // slightly outside 0..1. Two samples within one millisecond give 0.
    // Raises SysInfoError with kCpuIndexOutOfBounds for an index outside
    // 0..ProcessorCount()-1.
    double ProcessorUsage(int index);

private:
    CpuUsageSources sources_;
    int instanceCount_ = -1;
    // Counters wrap modulo 2^64; differences are read as signed values.
    std::vector<std::uint64_t> currentIdle_;
    std::vector<std::uint64_t> previousIdle_;
    std::uint64_t currentTime_ = 0;
    std::uint64_t previousTime_ = 0;
    std::vector<std::uint64_t> sampleTicks_;  // reused, so a sample allocates nothing
};

}  // namespace tempest::sysinfo
