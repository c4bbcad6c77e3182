/*
 * Runs the CPU steps in several worker threads that start each step together and are timed as one.
 * A latch holds every worker back until all threads exist. Each worker then pins itself, builds
 * its own data, and for each step prepares it and meets the others at a spinning barrier, where
 * the last arrival reads the start time and decides whether kernels run. Next it runs its kernel
 * and meets them again at a sleeping barrier, where the last arrival stores the step time and
 * decides whether all stop. Errors are only recorded in the workers; Run rethrows the first one
 * after every thread has joined.
 */
#include "shell/multicore/parallel_cpu_run.h"

#include <atomic>
#include <exception>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/clock.h"
#include "engine/sorts.h"
#include "engine/step_time.h"
#include "shell/multicore/step_barrier.h"
#include "shell/multicore/worker_data.h"
#include "shell/pinning/run_pin.h"

namespace tempest {
namespace {

// The first error of any thread; later ones are dropped.
class FirstFailure {
public:
    void Record(std::exception_ptr error) {
        const std::lock_guard lock(mutex_);
        // Only the first error is kept, but the flag is set on every call, so Happened reports any
        // failure.
        if (!error_) error_ = std::move(error);
        failed_.store(true, std::memory_order_release);
    }
    // Read by barrier completions without the mutex; the acquire pairs with the release store in
    // Record.
    bool Happened() const { return failed_.load(std::memory_order_acquire); }
    void RethrowIfAny() const {
        // Called only after every worker has joined, so the error is read without the lock.
        if (error_) std::rethrow_exception(error_);
    }

private:
    std::mutex mutex_;
    std::exception_ptr error_;
    std::atomic<bool> failed_{false};
};

class ParallelCpuRun {
public:
    ParallelCpuRun(const ParallelSetting& setting, const CpuStepTable& steps, const BenchmarkData& start, Clock& clock,
                   ThreadAffinity& affinity)
        : setting_(setting),
          steps_(steps),
          start_(start),
          clock_(clock),
          affinity_(affinity),
          barrier_(setting.threads),
          processors_(std::size_t(setting.threads)),
          notes_(std::size_t(setting.threads)) {}

    ParallelTimes Run() {
        {
            // The jthreads join when this scope ends, so everything after the block reads results
            // only once all workers have finished.
            std::vector<std::jthread> workers;
            try {
                for (int index = 0; index < setting_.threads; ++index)
                    workers.emplace_back([this, index] { Work(index); });
            } catch (...) {
                // Too few threads would wait at the barrier for ever; those
                // started leave before it.
                abandoned_ = true;
                // Opening the gate lets the workers already started see abandoned_ and return.
                // Without it they would block on the latch, and the jthread destructors would wait
                // for ever.
                gate_.count_down();
                throw;
            }
            // Workers are released only once every thread exists, so no worker reaches the barrier
            // while another thread's creation could still fail.
            gate_.count_down();
        }
        failure_.RethrowIfAny();
        ParallelTimes times{units_, processors_, {}};
        // Only threads that wrote a note contribute one. The notes can be moved out because notes_
        // is not read again.
        for (std::string& note : notes_) {
            if (!note.empty()) times.notes.push_back(std::move(note));
        }
        return times;
    }

private:
    template <typename Action>
    void Guarded(Action&& action) {
        try {
            action();
        } catch (...) {
            // Errors are recorded rather than thrown, so a failing thread still arrives at every
            // barrier of its step and the others are not left waiting.
            failure_.Record(std::current_exception());
        }
    }

    void Work(int index) {
        gate_.wait();
        if (abandoned_) return;
        std::unique_ptr<RunPin> pin;
        std::unique_ptr<WorkerData> own;
        // Pinned first, so the data is allocated and first touched where it is used.
        Guarded([&] {
            // Threads beyond the processor list stay unpinned, and their processors_ slot stays
            // empty.
            if (std::size_t(index) < setting_.processors.size()) {
                // PinMode::chosen uses the given processor without ranking, so the empty ranking
                // is never called. The pin lives until Work returns, which keeps the thread on
                // that processor for every step.
                pin = std::make_unique<RunPin>(PinSetting{PinMode::chosen, setting_.processors[std::size_t(index)]},
                                               affinity_, ProcessorRanking{});
                processors_[std::size_t(index)] = pin->Processor();
                notes_[std::size_t(index)] = pin->Note();
            }
            own = std::make_unique<WorkerData>(start_, setting_.surfaceWidth, setting_.surfaceHeight);
            own->bar.SetMaximum(1000);
        });
        for (std::size_t step = 0; step < steps_.size(); ++step) {
            const CpuStep& row = steps_[step];
            // own is null only when setup failed. That thread skips preparation but still meets
            // both barriers.
            if (own) {
                Guarded([&] {
                    row.before.ApplyTo(own->bar);
                    row.afterWait.ApplyTo(own->bar);
                    if (row.fillSortArray) FillSortArray(own->data);
                });
            }
            // Whoever waits here starts the step the moment the clock is read.
            barrier_.ArriveAndWait(BarrierWait::spin, [&] {
                // One decision holds for every thread: if any thread failed during setup or
                // preparation, no kernel of this step runs. This also means a thread whose data
                // was never built does not reach own->Args().
                go_ = !failure_.Happened();
                t0_ = clock_.TimeOfDay();
            });
            if (go_) {
                KernelArgs args = own->Args();
                Guarded([&] { row.work(args); });
            }
            // The end of this wait is not timed, because the last arrival reads the clock itself,
            // so the other threads may sleep.
            barrier_.ArriveAndWait(BarrierWait::sleep, [&] {
                const double t1 = clock_.TimeOfDay();
                // The time spans from the moment the last thread arrived at the start barrier
                // until the last thread finished its kernel.
                units_[step] = static_cast<long double>(StepTime(t0_, t1));
                stop_ = failure_.Happened();
            });
            // stop_ is the same for every thread, so all of them leave after the failing step, and
            // no thread waits alone at the next barrier.
            if (stop_) return;
            row.after.ApplyTo(own->bar);
            if (row.repaintPaintBox1) own->paintBox1.Clear();
            row.finishBar.ApplyTo(own->bar);
        }
    }

    const ParallelSetting& setting_;
    const CpuStepTable& steps_;
    const BenchmarkData& start_;
    Clock& clock_;
    ThreadAffinity& affinity_;
    std::latch gate_{1};
    // Read only after gate_.wait(), so the latch orders this plain write before every read.
    bool abandoned_ = false;  // written before the gate opens
    StepBarrier barrier_;
    FirstFailure failure_;
    // Written by the completions only, while every other thread waits.
    double t0_ = 0;
    bool go_ = false;
    bool stop_ = false;
    std::array<long double, kCpuSteps> units_{};
    // One slot per thread, each written by its own thread.
    std::vector<std::optional<int>> processors_;
    std::vector<std::string> notes_;
};

}  // namespace

ParallelTimes RunCpuStepsInParallel(const ParallelSetting& setting, const CpuStepTable& steps,
                                    const BenchmarkData& start, Clock& clock, ThreadAffinity& affinity) {
    return ParallelCpuRun(setting, steps, start, clock, affinity).Run();
}

}  // namespace tempest
