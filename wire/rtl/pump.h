#pragma once

namespace cvwire::detail {

// One step of the calling thread's message pump: turns socket readiness and
// due timers into messages, waits when nothing is pending, and dispatches what
// is pending. Messages posted during dispatch wait for the next step.
//
// The wait lasts at most idleMs, or watchingIdleMs while the thread watches
// sockets (of its own windows, or ones it just found empty or full): then their
// events, timers and posts end the wait at once, and only changes no message
// announces (a flag another thread sets) are seen later.
void PumpOnce(int idleMs, int watchingIdleMs);

}  // namespace cvwire::detail
