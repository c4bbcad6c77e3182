#pragma once

#include "engine/benchmark_data.h"
#include "engine/cpu_suite.h"
#include "engine/surface.h"
#include "shell/console_controls.h"

namespace tempest {

// What one thread of a parallel run works on: data, bar and surfaces of its
// own, so no thread waits for another's memory. It starts as a copy of the
// single-thread run's data, so each thread does the work that run would do
// next. Aligned apart, so one thread's bar never shares a line with another's.
struct alignas(64) WorkerData {
    WorkerData(const BenchmarkData& start, int surfaceWidth, int surfaceHeight)
        : data(start), paintBox1(surfaceWidth, surfaceHeight), paintBox2(surfaceWidth, surfaceHeight) {}

    KernelArgs Args() { return {data, bar, paintBox1, paintBox2}; }

    BenchmarkData data;
    ValueProgressBar bar;
    Surface paintBox1;
    Surface paintBox2;
};

}  // namespace tempest
