#pragma once

#include <cstdint>

namespace tempest {

// The one source of time for the suites. The host provides the system's
// clock; tests drive their own.
class Clock {
public:
    virtual ~Clock() = default;
    // Local wall-clock time of day as a fraction of a day.
    virtual double TimeOfDay() = 0;
    // Milliseconds since system start, wrapping at 2^32.
    virtual std::uint32_t TickCount() = 0;
};

}  // namespace tempest
