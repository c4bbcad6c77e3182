#include "rtl/pump.h"

#include <algorithm>

#include "rtl/socket_notifier.h"
#include "rtl/thread_queue.h"
#include "rtl/window_registry.h"

namespace cvwire::detail {

void PumpOnce(int idleMs, int watchingIdleMs) {
    const auto queue = CurrentThreadQueue();
    const int watched = CollectSocketEvents(*queue, 0);
    queue->PostDueTimers();
    if (queue->Empty() && idleMs > 0) {
        const int bound = watched > 0 ? std::max(idleMs, watchingIdleMs) : idleMs;
        const int toTimer = queue->MillisecondsToNextTimer();
        CollectSocketEvents(*queue, toTimer < 0 ? bound : std::min(bound, toTimer));
        queue->PostDueTimers();
    }
    for (QueuedMessage& message : queue->TakeAll()) Dispatch(message, *queue);
}

}  // namespace cvwire::detail
