#pragma once

#include <cstdint>

namespace tempest {

// The one source of time for the suites, so tests can drive it.
class Clock {
public:
    virtual ~Clock() = default;
    // Local wall-clock time of day as a fraction of a day.
    virtual double TimeOfDay() = 0;
    // Milliseconds since system start, wrapping at 2^32.
    virtual std::uint32_t TickCount() = 0;
};

class SystemClock final : public Clock {
public:
    double TimeOfDay() override;
    std::uint32_t TickCount() override;
};

// Step time in clock units: 10^11 units make a day, one unit is 0.864 µs.
std::int64_t StepTime(double t0, double t1);

// Clock units per second.
inline constexpr double kUnitsPerSecond = 1e11 / 86400.0;

}  // namespace tempest
