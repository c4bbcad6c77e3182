// Runs the recursive kernels once per thread through the parallel run, so a
// call-counting tool can check that each thread makes every call of the
// definition, as a single-thread run does.
#include <cstdlib>

#include "engine/benchmark_data.h"
#include "engine/clock.h"
#include "engine/recursion_kernels.h"
#include "shell/multicore/parallel_cpu_run.h"
#include "shell/pinning/thread_affinity.h"
#include "shell/system_clock.h"

int main(int argc, char** argv) {
    using namespace tempest;
    if (argc < 2) return 2;
    CpuStepTable table = CpuSteps();
    for (CpuStep& step : table) step.work = [](KernelArgs&) {};
    table[0].work = [](KernelArgs&) { Fibonacci(25); };
    table[1].work = [](KernelArgs&) { Binomial(20, 10); };
    table[11].work = [](KernelArgs&) { Tak(24, 16, 8); };
    const BenchmarkData start;
    SystemClock clock;
    RunCpuStepsInParallel({std::atoi(argv[1]), {}, 350, 200}, table, start, clock, SystemThreadAffinity());
    return 0;
}
