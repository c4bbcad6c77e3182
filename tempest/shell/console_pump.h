#pragma once

#include <initializer_list>
#include <vector>

#include "engine/pump.h"

namespace tempest {

class Clock;
class ValueTimer;

// The terminal's message loop: it fires the due timers and otherwise sleeps
// briefly, so that a wait does not spin a core.
class ConsolePump final : public Pump {
public:
    ConsolePump(Clock& clock, std::initializer_list<ValueTimer*> timers) : clock_(clock), timers_(timers) {}
    void ProcessMessages() override;

private:
    Clock& clock_;
    std::vector<ValueTimer*> timers_;
};

}  // namespace tempest
