/*
 * Implements a thread's queue. One mutex guards the message deque, the timers and the deferred
 * calls, and an eventfd registered in an epoll set under kWakeKey ends the thread's wait whenever
 * another thread posts or schedules. Timers are polled, not armed: PostDueTimers turns due timers
 * into WM_TIMER messages, RunDueCalls runs due calls, and MillisecondsToNextTimer gives the wait
 * its timeout. Each timer gets a serial from nextSerial_, so TimerAlive can tell a tick of a
 * killed or replaced timer from a live one.
 */
#include "rtl/thread_queue.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace cvwire::detail {

ThreadQueue::ThreadQueue()
    : wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), eventSet_(epoll_create1(EPOLL_CLOEXEC)) {
    if (wakeFd_ < 0 || eventSet_ < 0) {
        // Without them every wait would return at once: better no pump at all.
        const int error = errno;
        if (wakeFd_ >= 0) close(wakeFd_);
        if (eventSet_ >= 0) close(eventSet_);
        throw std::system_error(error, std::generic_category(), "thread queue");
    }
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.u64 = kWakeKey;
    // Level-triggered, so the wake descriptor keeps ending waits until ClearWake reads its counter
    // back to zero.
    epoll_ctl(eventSet_, EPOLL_CTL_ADD, wakeFd_, &wake);
}

ThreadQueue::~ThreadQueue() {
    if (eventSet_ >= 0) close(eventSet_);
    if (wakeFd_ >= 0) close(wakeFd_);
}

void ThreadQueue::Post(QueuedMessage message) {
    {
        std::lock_guard lock(mutex_);
        messages_.push_back(std::move(message));
    }
    Wake();
}

std::deque<QueuedMessage> ThreadQueue::TakeAll() {
    std::lock_guard lock(mutex_);
    return std::exchange(messages_, {});
}

bool ThreadQueue::Empty() {
    std::lock_guard lock(mutex_);
    return messages_.empty();
}

// Writes add up in the eventfd counter, so a wake made before the thread waits is not lost, and
// one read clears them all.
void ThreadQueue::Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(wakeFd_, &one, sizeof one);
}

void ThreadQueue::ClearWake() {
    std::uint64_t count = 0;
    [[maybe_unused]] ssize_t got = read(wakeFd_, &count, sizeof count);
}

std::deque<QueuedMessage> ThreadQueue::TakeMessagesOf(HWND window) {
    std::lock_guard lock(mutex_);
    std::deque<QueuedMessage> taken;
    // Messages of other windows keep their order, and the taken ones come out oldest first.
    std::erase_if(messages_, [&](QueuedMessage& m) {
        if (m.window != window) return false;
        taken.push_back(std::move(m));
        return true;
    });
    return taken;
}

// Removes under this queue's lock, then adds under the target's, never holding both, so two queues
// moving timers to each other cannot deadlock. due is copied unchanged, so the countdown goes on.
void ThreadQueue::MoveTimersTo(HWND window, ThreadQueue& target) {
    std::vector<Timer> moving;
    {
        std::lock_guard lock(mutex_);
        std::erase_if(timers_, [&](const Timer& t) {
            if (t.window != window) return false;
            moving.push_back(t);
            return true;
        });
    }
    {
        // Serials are the target's own; a tick already posted under the old one is dropped.
        std::lock_guard lock(target.mutex_);
        for (Timer& timer : moving) {
            timer.serial = target.nextSerial_++;
            target.timers_.push_back(timer);
        }
    }
    target.Wake();
}

// A timer with the same window and id is replaced, which restarts its countdown and gives it a new
// serial, so ticks already posted under the old serial fail TimerAlive.
void ThreadQueue::SetTimer(HWND window, std::uintptr_t id, unsigned intervalMs) {
    std::lock_guard lock(mutex_);
    std::erase_if(timers_, [&](const Timer& t) { return t.window == window && t.id == id; });
    const std::chrono::milliseconds interval(intervalMs);
    timers_.push_back({window, id, interval, Clock::now() + interval, nextSerial_++});
}

bool ThreadQueue::KillTimer(HWND window, std::uintptr_t id) {
    std::lock_guard lock(mutex_);
    return std::erase_if(timers_, [&](const Timer& t) { return t.window == window && t.id == id; }) > 0;
}

void ThreadQueue::KillTimersOf(HWND window) {
    std::lock_guard lock(mutex_);
    std::erase_if(timers_, [&](const Timer& t) { return t.window == window; });
}

bool ThreadQueue::TimerAlive(std::uint64_t serial) {
    std::lock_guard lock(mutex_);
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.serial == serial; });
}

void ThreadQueue::PostDueTimers() {
    const auto now = Clock::now();
    std::lock_guard lock(mutex_);
    for (Timer& timer : timers_) {
        if (timer.due > now) continue;
        // Ticks missed while the thread was busy collapse into one message.
        timer.due = now + timer.interval;
        // For example, a 100 ms timer found 350 ms late yields one tick and next falls due 100 ms
        // after now, not on its old schedule; a zero interval is due on every pass.
        QueuedMessage tick;
        tick.window = timer.window;
        tick.message.Msg = WM_TIMER;
        tick.message.WParam = timer.id;
        tick.timerSerial = timer.serial;
        messages_.push_back(std::move(tick));
    }
}

void ThreadQueue::CallAt(Clock::time_point due, std::function<void()> call) {
    {
        std::lock_guard lock(mutex_);
        calls_.push_back({due, std::move(call)});
    }
    Wake();
}

void ThreadQueue::RunDueCalls() {
    std::vector<DeferredCall> due;
    {
        const auto now = Clock::now();
        std::lock_guard lock(mutex_);
        // Due calls are taken in the order they were scheduled; those not yet due stay.
        std::erase_if(calls_, [&](DeferredCall& c) {
            if (c.due > now) return false;
            due.push_back(std::move(c));
            return true;
        });
    }
    // Outside the lock: a call may schedule another.
    for (DeferredCall& c : due) c.call();
}

// A timer due in 2.3 ms gives 3, rounded up so the wait does not end just before it is due. One
// already past gives 0, and with no timers or calls -1 asks for a wait without limit.
int ThreadQueue::MillisecondsToNextTimer() {
    std::lock_guard lock(mutex_);
    if (timers_.empty() && calls_.empty()) return -1;
    auto next = Clock::time_point::max();
    for (const Timer& t : timers_) next = std::min(next, t.due);
    for (const DeferredCall& c : calls_) next = std::min(next, c.due);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// The first call on each thread makes its queue; the thread's own reference goes when the thread
// ends, while copies held by other threads keep the queue alive.
std::shared_ptr<ThreadQueue> CurrentThreadQueue() {
    thread_local std::shared_ptr<ThreadQueue> queue = std::make_shared<ThreadQueue>();
    return queue;
}

}  // namespace cvwire::detail
