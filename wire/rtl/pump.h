#pragma once

namespace cvwire::detail {

// One step of the calling thread's message pump: turns socket events and due
// timers into messages, waits when nothing is pending, and dispatches what is
// pending. Messages posted during dispatch wait for the next step.
//
// The wait lasts until one of the thread's sockets has an event, a timer is
// due, a message is posted or another thread wakes the thread, and at most
// idleMs (0: no wait, -1: no bound but those).
void PumpOnce(int idleMs);

}  // namespace cvwire::detail
