/*
 * Runs the CPU steps in parallel threads and scores the result. When pinning is on, it first picks
 * the least busy processors this thread may use. It then runs the steps, copies every pinning note
 * to the caller's stream, and scores the times against the single-thread run.
 */
#include "shell/multicore/multi_core_run.h"

#include <ostream>

#include "engine/surface.h"
#include "engine/test_view.h"
#include "shell/multicore/parallel_cpu_run.h"
#include "shell/pinning/thread_affinity.h"

namespace tempest {
namespace {

// The `threads` least busy processors the calling thread may use; none when
// they cannot be told, and the threads then run unpinned.
std::vector<int> WorkerProcessors(int threads, const ProcessorRanking& ranking, ThreadAffinity& affinity) {
    std::vector<int> allowed;
    // If the affinity cannot be read, the empty list leaves every worker unpinned and the run
    // still goes ahead.
    if (affinity.Get(allowed) != 0) return {};
    std::vector<int> ranked = ranking(allowed, affinity.CurrentProcessor());
    // When fewer processors are ranked than there are threads, the result is also empty, so no
    // thread is pinned. For example, 4 threads with 3 ranked processors all run unpinned.
    if (ranked.size() < std::size_t(threads)) return {};
    ranked.resize(std::size_t(threads));
    return ranked;
}

}  // namespace

MultiCoreOutcome RunMultiCore(int threads, PinMode pinning, const ProcessorRanking& ranking, ThreadAffinity& affinity,
                              const SuiteContext& context, const SingleThreadRun& single, std::ostream& notes) {
    // Each worker's surfaces take the size of the view's first paint box.
    ParallelSetting setting{threads, {}, context.view.PaintBox1().Width(), context.view.PaintBox1().Height()};
    if (pinning != PinMode::off) setting.processors = WorkerProcessors(threads, ranking, affinity);
    const ParallelTimes times = RunCpuStepsInParallel(setting, CpuSteps(), context.data, context.clock, affinity);
    for (const std::string& note : times.notes) notes << note << std::endl;
    MultiCoreOutcome outcome = ScoreMultiCore(threads, times.units, single.units, single.score);
    // The processors reported here are the ones the run actually used, not the ones chosen; a
    // thread whose pin failed shows as empty.
    outcome.processors = times.processors;
    return outcome;
}

}  // namespace tempest
