#pragma once

#include <cstdint>

namespace tempest::sysinfo {

// MHz from the time-stamp counter difference over half a second. Only the low
// 32 bits count, so clocks above about 8590 MHz wrap as they always have.
double ClockMHzFromCycles(std::uint64_t cyclesPerHalfSecond);

// Sleeps 10 ms, then counts time-stamp cycles over a 500 ms sleep; blocks
// for about half a second. Returns 0 where the processor has no such counter.
double MeasureClockMHz();

}  // namespace tempest::sysinfo
