#include "shell/system_clock.h"

#include <time.h>

namespace tempest {

double SystemClock::TimeOfDay() {
    // Monotonic, so that midnight, a change to or from summer time or a
    // correction of the clock inside a step cannot make its time negative or
    // wrong; finer than the millisecond the clock units were made for, since
    // today's kernels finish steps like "Loops" within one.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double(now.tv_sec) + double(now.tv_nsec) * 1e-9) / 86400.0;
}

std::uint32_t SystemClock::TickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint32_t(std::uint64_t(now.tv_sec) * 1000u + std::uint64_t(now.tv_nsec) / 1000000u);
}

}  // namespace tempest
