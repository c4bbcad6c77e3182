/*
 * Runs due calls and timers, waits on sockets only when nothing is queued, then dispatches
 * everything queued at that point.
 */
#include "rtl/pump.h"

#include <algorithm>

#include "rtl/socket_notifier.h"
#include "rtl/thread_queue.h"
#include "rtl/window_registry.h"

namespace cvwire::detail {

void PumpOnce(int idleMs) {
    const auto queue = CurrentThreadQueue();
    queue->RunDueCalls();
    queue->PostDueTimers();
    int waitMs = 0;
    if (queue->Empty() && idleMs != 0) {
        const int toTimer = queue->MillisecondsToNextTimer();
        // With idleMs 100 and a timer due in 30, the wait is 30; with idleMs -1, it waits for the
        // timer alone.
        waitMs = toTimer < 0 ? idleMs : (idleMs < 0 ? toTimer : std::min(idleMs, toTimer));
    }
    CollectSocketEvents(*queue, waitMs);
    if (waitMs != 0) {
        queue->RunDueCalls();
        queue->PostDueTimers();
    }
    for (QueuedMessage& message : queue->TakeAll()) Dispatch(message, *queue);
}

}  // namespace cvwire::detail
