#pragma once

#include "engine/pump.h"

namespace tempest {

// The terminal's message loop has nothing to process; it only keeps a wait
// from spinning a core.
class SleepingPump final : public Pump {
public:
    void ProcessMessages() override;
};

}  // namespace tempest
