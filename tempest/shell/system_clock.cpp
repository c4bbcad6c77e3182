#include "shell/system_clock.h"

#include <time.h>

namespace tempest {

double SystemClock::TimeOfDay() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // Finer than the millisecond of the time of day the clock units were made
    // for: today's kernels finish steps like "Loops" within a millisecond, and a
    // step time of 0 would leave the run without a score.
    const long seconds = (local.tm_hour * 60L + local.tm_min) * 60L + local.tm_sec;
    return (double(seconds) + double(now.tv_nsec) * 1e-9) / 86400.0;
}

std::uint32_t SystemClock::TickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint32_t(std::uint64_t(now.tv_sec) * 1000u + std::uint64_t(now.tv_nsec) / 1000000u);
}

}  // namespace tempest
