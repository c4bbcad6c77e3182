/*
 * Estimates the processor clock from the time-stamp counter over a timed sleep. On other
 * architectures it reports 0.
 */
#include "sysinfo/clock_measurement.h"

#include <chrono>
#include <thread>

#if defined(__i386__) || defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace tempest::sysinfo {

double ClockMHzFromCycles(std::uint64_t cyclesPerHalfSecond) {
    // The difference is cut to 32 bits before the division. For example, 1,500,000,000 cycles in
    // half a second give 3000 MHz.
    return static_cast<double>(static_cast<std::uint32_t>(cyclesPerHalfSecond)) / 500000.0;
}

double MeasureClockMHz() {
#if defined(__i386__) || defined(__x86_64__)
    using namespace std::chrono_literals;
    std::this_thread::sleep_for(10ms);
    const std::uint64_t start = __rdtsc();
    std::this_thread::sleep_for(500ms);
    return ClockMHzFromCycles(__rdtsc() - start);
#else
    return 0.0;
#endif
}

}  // namespace tempest::sysinfo
