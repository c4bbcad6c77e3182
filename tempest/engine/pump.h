#pragma once

#include <cstdint>

namespace tempest {

class Clock;

// Lets the host process what is pending: repaints, input, due timers.
class Pump {
public:
    virtual ~Pump() = default;
    // May block briefly (at most about a millisecond) when nothing is pending,
    // so that a wait does not spin a core.
    virtual void ProcessMessages() = 0;
};

// The yielding wait: returns once the tick count has advanced by more than ms,
// processing pending messages meanwhile. The only place a suite yields.
void Delay(Clock& clock, Pump& pump, std::uint16_t ms);

}  // namespace tempest
