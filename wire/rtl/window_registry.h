#pragma once

#include <functional>
#include <memory>

#include "rtl/messages.h"
#include "rtl/thread_queue.h"

namespace cvwire::detail {

// The queue of the thread that owns the window; empty for an unknown window.
std::shared_ptr<ThreadQueue> OwnerQueue(HWND window);

// Posts with a delivery step that runs before the window procedure.
bool PostWithDelivery(HWND window, TMessage message, std::function<void()> deliver);

// Runs one message taken from the current thread's queue.
void Dispatch(QueuedMessage& queued, ThreadQueue& queue);

}  // namespace cvwire::detail
