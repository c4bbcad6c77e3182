/*
 * Gives every timer the same tick, read once for each call, before the pump sleeps half a
 * millisecond.
 */
#include "shell/console_pump.h"

#include <chrono>
#include <thread>

#include "engine/clock.h"
#include "shell/console_controls.h"

namespace tempest {

void ConsolePump::ProcessMessages() {
    const std::uint32_t now = clock_.TickCount();
    for (ValueTimer* timer : timers_) timer->FireIfDue(now);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
}

}  // namespace tempest
