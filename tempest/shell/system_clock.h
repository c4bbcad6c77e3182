#pragma once

#include "engine/clock.h"

namespace tempest {

// The machine's clocks: the monotonic step clock and tick count.
class SystemClock final : public Clock {
public:
    double TimeOfDay() override;
    std::uint32_t TickCount() override;
};

}  // namespace tempest
