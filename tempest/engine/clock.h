#pragma once

#include <cstdint>

namespace tempest {

// The one source of time for the suites. The host provides the system's
// clock; tests drive their own.
class Clock {
public:
    virtual ~Clock() = default;
    // The step clock in days, its origin unspecified: only differences count.
    // It never jumps, unlike the wall clock at midnight or a clock change.
    virtual double TimeOfDay() = 0;
    // Milliseconds since system start, wrapping at 2^32.
    virtual std::uint32_t TickCount() = 0;
};

}  // namespace tempest
