/*
 * Computes per-processor load from /proc/stat idle counters. Each CollectSample parses the idle
 * ticks into a reused buffer, converts them to 100-nanosecond units and adds their average as the
 * total instance. It keeps the previous reading beside a wall-clock time stamp in the same units,
 * and ProcessorUsage divides the idle growth by the elapsed time. Readings come through a
 * CpuUsageSources bundle, so live and recorded sources take the same path. The first sample fixes
 * the instance count that later samples must match.
 */
#include "sysinfo/cpu_usage_sampler.h"

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "sysinfo/file_reader.h"
#include "sysinfo/proc_stat_parser.h"
#include "sysinfo/sysinfo_error.h"

namespace tempest::sysinfo {
namespace {

constexpr std::uint64_t kHundredNanosecondsPerSecond = 10'000'000;
constexpr std::uint64_t kHundredNanosecondsPerMillisecond = 10'000;

// Split so that the multiplication cannot overflow before the division.
std::uint64_t TicksToHundredNanoseconds(std::uint64_t ticks, std::uint64_t ticksPerSecond) {
    // For example, 250 ticks at 100 per second give 2 × 10,000,000 + 50 × 10,000,000 / 100 =
    // 25,000,000, which is 2.5 seconds.
    return ticks / ticksPerSecond * kHundredNanosecondsPerSecond +
           ticks % ticksPerSecond * kHundredNanosecondsPerSecond / ticksPerSecond;
}

// Exact average without a sum that could overflow.
std::uint64_t Average(const std::vector<std::uint64_t>& values) {
    const std::uint64_t count = values.size();
    std::uint64_t quotients = 0;
    std::uint64_t remainders = 0;
    for (const std::uint64_t value : values) {
        // For {5, 6}, the quotients add to 2 + 3 = 5 and the remainders to 1 + 0 = 1, and 1 / 2
        // adds 0. The result is 5, the rounded-down mean of 11 / 2.
        quotients += value / count;
        remainders += value % count;
    }
    return quotients + remainders / count;
}

std::int64_t SignedDifference(std::uint64_t later, std::uint64_t earlier) {
    // Unsigned subtraction wraps modulo 2^64, and the cast reads a counter that wrapped or went
    // back as a small signed step.
    return static_cast<std::int64_t>(later - earlier);
}

std::int64_t SystemClockMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t KernelClockTicksPerSecond() {
    const long ticks = ::sysconf(_SC_CLK_TCK);
    // When sysconf fails or reports nothing positive, 100 ticks per second are assumed.
    return ticks > 0 ? ticks : 100;
}

}  // namespace

CpuUsageSources LinuxCpuUsageSources() {
    // The shared_ptr lets the copyable std::function own one reader. That reader backs the
    // returned view until its next Read.
    auto reader = std::make_shared<ReusableFileReader>();
    return {[reader] { return reader->Read("/proc/stat"); }, SystemClockMilliseconds, KernelClockTicksPerSecond()};
}

CpuUsageSampler::CpuUsageSampler() : CpuUsageSampler(LinuxCpuUsageSources()) {}

CpuUsageSampler::CpuUsageSampler(CpuUsageSources sources) : sources_(std::move(sources)) {
    // A positive tick rate keeps TicksToHundredNanoseconds from dividing by zero.
    if (sources_.clockTicksPerSecond <= 0) sources_.clockTicksPerSecond = 100;
}

void CpuUsageSampler::CollectSample() {
    const auto text = sources_.readProcStat();
    if (!text) throw SysInfoError(std::string(kProcessorObjectMissing));
    // The parse errors are raised before any kept counter or time stamp changes.
    switch (ParseProcessorIdleTicks(*text, sampleTicks_)) {
        case ProcStatResult::Ok: break;
        case ProcStatResult::NoProcessorLines: throw SysInfoError(std::string(kProcessorObjectMissing));
        case ProcStatResult::MissingIdleCounter: throw SysInfoError(std::string(kUsageCounterMissing));
    }
    const std::size_t processors = sampleTicks_.size();
    if (instanceCount_ < 0) {
        // One slot more than there are processors holds the total.
        instanceCount_ = static_cast<int>(processors + 1);
        currentIdle_.assign(processors + 1, 0);
        previousIdle_.assign(processors + 1, 0);
    } else if (processors + 1 != static_cast<std::size_t>(instanceCount_)) {
        throw SysInfoError(std::string(kProcessorObjectMissing));
    }

    const auto ticksPerSecond = static_cast<std::uint64_t>(sources_.clockTicksPerSecond);
    for (std::uint64_t& ticks : sampleTicks_) ticks = TicksToHundredNanoseconds(ticks, ticksPerSecond);
    // The swap turns the old current reading into the previous one and reuses the older buffer as
    // the new current one without allocating.
    previousIdle_.swap(currentIdle_);
    std::copy(sampleTicks_.begin(), sampleTicks_.end(), currentIdle_.begin());
    currentIdle_[processors] = Average(sampleTicks_);

    previousTime_ = currentTime_;
    // Milliseconds are scaled to the same 100-nanosecond unit as the idle counters, so their ratio
    // is a fraction.
    currentTime_ = static_cast<std::uint64_t>(sources_.wallClockMilliseconds()) * kHundredNanosecondsPerMillisecond;
}

int CpuUsageSampler::ProcessorCount() {
    if (instanceCount_ < 0) CollectSample();
    return instanceCount_;
}

double CpuUsageSampler::ProcessorUsage(int index) {
    if (instanceCount_ < 0) CollectSample();
    if (index < 0 || index >= instanceCount_) throw SysInfoError(std::string(kCpuIndexOutOfBounds));
    // Equal time stamps would divide by zero.
    if (currentTime_ == previousTime_) return 0.0;
    const auto idle = static_cast<double>(SignedDifference(currentIdle_[index], previousIdle_[index]));
    // For example, 100 ms elapsed is 1,000,000 units. Idle growth of 250,000 gives 1 − 0.25 =
    // 0.75.
    return 1.0 - idle / static_cast<double>(SignedDifference(currentTime_, previousTime_));
}

}  // namespace tempest::sysinfo
