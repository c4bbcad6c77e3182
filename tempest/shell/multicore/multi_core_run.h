#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>

#include "engine/cpu_suite.h"
#include "shell/multicore/multi_core_score.h"
#include "shell/pinning/run_pin.h"

namespace tempest {

class ThreadAffinity;

// What a parallel run follows: the single-thread run of the same invocation.
struct SingleThreadRun {
    std::array<long double, kCpuSteps> units;
    std::int32_t score;
};

// Runs the CPU-Test's kernels in `threads` threads at once, each kept on its
// own processor, the least busy usable ones just before the run (unpinned
// with PinMode::off), and scores it against the single-thread run. Notes on
// refused pinning go to `notes`. Errors of any thread propagate.
MultiCoreOutcome RunMultiCore(int threads, PinMode pinning, const ProcessorRanking& ranking, ThreadAffinity& affinity,
                              const SuiteContext& context, const SingleThreadRun& single, std::ostream& notes);

}  // namespace tempest
