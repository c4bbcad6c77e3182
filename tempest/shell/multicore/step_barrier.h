#pragma once

#include <atomic>
#include <cstdint>

namespace tempest {

// How the threads that arrive early wait for the last one.
enum class BarrierWait {
    // Spin without giving the processor away: a thread woken from sleep, or
    // one that yielded to another process, starts late by a wake-up or a time
    // slice, and a short step released at a clock reading would measure it.
    // Only for threads that each have a processor of their own.
    spin,
    // Spin a while, then sleep: for waits whose end is not timed.
    sleep,
};

// Lets a fixed number of threads start a step together. The last thread to
// arrive runs the completion (a clock reading) while the others still wait,
// then releases them all. Reusable for any number of steps.
class StepBarrier {
public:
    explicit StepBarrier(int parties) : parties_(parties) {}
    StepBarrier(const StepBarrier&) = delete;
    StepBarrier& operator=(const StepBarrier&) = delete;

    template <typename Completion>
    void ArriveAndWait(BarrierWait wait, Completion&& completion) {
        // Read before arriving: the round cannot end before this thread arrives.
        const std::uint32_t round = round_.load(std::memory_order_acquire);
        if (arrived_.fetch_add(1, std::memory_order_acq_rel) + 1 == parties_) {
            completion();
            arrived_.store(0, std::memory_order_relaxed);
            Release(round);
        } else {
            WaitForRelease(round, wait);
        }
    }

private:
    void Release(std::uint32_t round);
    void WaitForRelease(std::uint32_t round, BarrierWait wait);

    const int parties_;
    // Apart, so arrivals do not bounce the line the waiters spin on.
    alignas(64) std::atomic<int> arrived_{0};
    alignas(64) std::atomic<std::uint32_t> round_{0};
    std::atomic<int> sleepers_{0};
};

}  // namespace tempest
