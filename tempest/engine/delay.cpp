/*
 * Waits until more than ms ticks pass, pumping messages; unsigned subtraction survives the wrap.
 */
#include "engine/clock.h"
#include "engine/pump.h"

namespace tempest {

void Delay(Clock& clock, Pump& pump, std::uint16_t ms) {
    const std::uint32_t start = clock.TickCount();
    while (std::uint32_t(clock.TickCount() - start) <= ms) pump.ProcessMessages();
}

}  // namespace tempest
