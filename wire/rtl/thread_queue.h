#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <utility>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "rtl/messages.h"

namespace cvwire::detail {

// A message waiting in a thread's queue. Deliver, when set, runs just before
// the window procedure and only if the window still exists (a host lookup
// copies its result into the caller's area there). A timer message carries
// the serial of the timer that made it, so a killed timer's message is dropped;
// a socket notification carries the generation of its socket, so one for a
// closed socket is dropped even when a new socket got the same number.
struct QueuedMessage {
    HWND window = 0;
    TMessage message;
    std::function<void()> deliver;
    std::uint64_t timerSerial = 0;
    std::uint64_t socketGeneration = 0;
};

// The message queue of one thread, with the window timers of the windows that
// thread made and its kernel wait set (epoll): the sockets whose events this
// thread waits for, and an eventfd through which other threads wake it.
class ThreadQueue {
public:
    using Clock = std::chrono::steady_clock;

    // Raises std::system_error when the process is out of descriptors.
    ThreadQueue();
    ~ThreadQueue();
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    void Post(QueuedMessage message);
    // Moves the messages waiting now out of the queue, oldest first.
    std::deque<QueuedMessage> TakeAll();
    bool Empty();

    // The thread's wait set. The wake descriptor is in it under kWakeKey.
    int EventSet() const { return eventSet_; }
    static constexpr std::uint64_t kWakeKey = 0;
    // Ends the thread's current or next wait; ClearWake takes the wake back.
    void Wake();
    void ClearWake();

    // Moves out the messages waiting for one window, oldest first.
    std::deque<QueuedMessage> TakeMessagesOf(HWND window);
    // Hands the window's timers, with their countdowns, to another thread's queue.
    void MoveTimersTo(HWND window, ThreadQueue& target);

    void SetTimer(HWND window, std::uintptr_t id, unsigned intervalMs);
    bool KillTimer(HWND window, std::uintptr_t id);
    void KillTimersOf(HWND window);
    bool TimerAlive(std::uint64_t serial);
    // Posts WM_TIMER for every timer that is due and schedules its next tick.
    void PostDueTimers();
    // Runs call on this queue's thread once due has passed (in a pump step).
    void CallAt(Clock::time_point due, std::function<void()> call);
    void RunDueCalls();
    // Milliseconds until the next timer or call is due (0 when one is due), or -1.
    int MillisecondsToNextTimer();

private:
    struct Timer {
        HWND window;
        std::uintptr_t id;
        std::chrono::milliseconds interval;
        Clock::time_point due;
        std::uint64_t serial;
    };

    struct DeferredCall {
        Clock::time_point due;
        std::function<void()> call;
    };

    std::mutex mutex_;
    std::deque<QueuedMessage> messages_;
    std::vector<Timer> timers_;
    std::vector<DeferredCall> calls_;
    std::uint64_t nextSerial_ = 1;
    int wakeFd_;
    int eventSet_;
};

// The calling thread's queue, made on first use and kept until the thread
// ends; raises as the constructor does while it cannot be made.
std::shared_ptr<ThreadQueue> CurrentThreadQueue();

}  // namespace cvwire::detail
