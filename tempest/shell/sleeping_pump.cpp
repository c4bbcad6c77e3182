/*
 * Waits half a millisecond per call instead of processing messages, so a loop that polls it gives
 * up the core between checks.
 */
#include "shell/sleeping_pump.h"

#include <chrono>
#include <thread>

namespace tempest {

void SleepingPump::ProcessMessages() { std::this_thread::sleep_for(std::chrono::microseconds(500)); }

}  // namespace tempest
