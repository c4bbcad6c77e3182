#pragma once

namespace cvwire::detail {

// One step of the calling thread's message pump: turns socket readiness and
// due timers into messages, waits up to idleMs when nothing is pending, and
// dispatches what is pending. Messages posted during dispatch wait for the
// next step.
void PumpOnce(int idleMs);

}  // namespace cvwire::detail
