#pragma once

#include "engine/clock.h"

namespace tempest {

// The machine's clocks: local time of day and the monotonic tick count.
class SystemClock final : public Clock {
public:
    double TimeOfDay() override;
    std::uint32_t TickCount() override;
};

}  // namespace tempest
