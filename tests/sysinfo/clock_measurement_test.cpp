/*
 * Checks ClockMHzFromCycles, which keeps the low 32 bits of a cycle difference and divides them by
 * 500,000.
 */
#include "sysinfo/clock_measurement.h"

#include <gtest/gtest.h>

namespace tempest::sysinfo {
namespace {

TEST(ClockMHzFromCycles, UsesTheLow32BitsOfTheDifference) {
    const struct {
        std::uint64_t cycles;
        double mhz;
    } cases[] = {
        {5'000'000'000, 705'032'704 / 500000.0},  // wraps: about 1410 MHz
        {1'333'350'000, 2666.7},
        {4'294'967'295, 8589.93459},
        {4'294'967'296, 0.0},
        {0, 0.0},
    };
    // After the wrap, 5,000,000,000 keeps 705,032,704, about 1410 MHz; exactly 2^32 keeps zero.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ClockMHzFromCycles(c.cycles), c.mhz) << c.cycles;
    }
    EXPECT_NEAR(ClockMHzFromCycles(5'000'000'000), 1410.0, 0.1);
}

}  // namespace
}  // namespace tempest::sysinfo
