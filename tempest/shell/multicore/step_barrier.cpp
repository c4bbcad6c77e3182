#include "shell/multicore/step_barrier.h"

namespace tempest {
namespace {

// About a millisecond: longer than the preparation of a step on an idle machine.
constexpr int kSpinsBeforeSleep = 1 << 16;

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

void StepBarrier::Release(std::uint32_t round) {
    // Sequentially consistent with the sleepers' count: either a sleeper sees
    // the new round before it sleeps, or the release sees the sleeper.
    round_.store(round + 1, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0) round_.notify_all();
}

void StepBarrier::WaitForRelease(std::uint32_t round, BarrierWait wait) {
    for (int spins = 0; !(wait == BarrierWait::sleep && spins == kSpinsBeforeSleep);) {
        if (round_.load(std::memory_order_acquire) != round) return;
        CpuRelax();
        if (wait == BarrierWait::sleep) ++spins;
    }
    sleepers_.fetch_add(1, std::memory_order_seq_cst);
    while (round_.load(std::memory_order_seq_cst) == round) round_.wait(round, std::memory_order_seq_cst);
    sleepers_.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace tempest
