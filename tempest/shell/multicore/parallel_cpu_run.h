#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/cpu_suite.h"

namespace tempest {

class Clock;
class ThreadAffinity;

struct ParallelSetting {
    int threads = 2;
    // One processor per thread, each thread kept on its own; threads beyond
    // the list (all, when it is empty) are left to the scheduler.
    std::vector<int> processors;
    int surfaceWidth = 350;  // the drawing surfaces of each thread
    int surfaceHeight = 200;
};

struct ParallelTimes {
    // Each step's time in clock units, from the common start of all threads
    // until the last of them finished it.
    std::array<long double, kCpuSteps> units{};
    std::vector<std::optional<int>> processors;  // where each thread was kept; empty when unpinned
    std::vector<std::string> notes;              // why a thread that should be pinned is not
};

// Runs the CPU-Test's steps in `threads` threads at once, each with data of
// its own that starts as a copy of `start`. Each step starts in all threads
// together: the clock is read once every thread has prepared it and before
// any starts its kernel, and again when the last one has finished; nothing
// else runs in between. The clock is read from the worker threads. An error
// in any thread ends the run once the step it happened in has finished in
// the others; no later step starts, and the first error is raised after all
// threads have ended.
ParallelTimes RunCpuStepsInParallel(const ParallelSetting& setting, const CpuStepTable& steps,
                                    const BenchmarkData& start, Clock& clock, ThreadAffinity& affinity);

}  // namespace tempest
