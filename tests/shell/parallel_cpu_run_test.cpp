/*
 * Tests RunCpuStepsInParallel and StepBarrier. Probe kernels log their start and end and wait
 * until every thread has begun the step, and a logging clock writes each reading into the same
 * log. The one ordered event list then shows that each step is timed by one clock reading before
 * all threads start and one after all have ended. It also shows that a failing kernel stops the
 * run after its step and rethrows, and that pinned threads each get their own processor and their
 * own copy of the start data. StepProbe's static state is shared by all threads and reset by the
 * fixture before each test.
 */
#include "shell/multicore/parallel_cpu_run.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/error.h"
#include "engine/benchmark_data.h"
#include "engine/clock.h"
#include "engine/step_time.h"
#include "shell/multicore/step_barrier.h"
#include "shell/pinning/thread_affinity.h"

namespace tempest {
namespace {

constexpr auto kDeadline = std::chrono::seconds(20);

// What happened, in order, across all threads.
class EventLog {
public:
    void Add(std::string event) {
        const std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    std::vector<std::string> Events() {
        const std::lock_guard lock(mutex_);
        return events_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> events_;
};

// A clock that logs every reading and advances 2^-20 day per reading, a
// difference that doubles hold exactly.
class LoggingClock final : public Clock {
public:
    explicit LoggingClock(EventLog& log) : log_(log) {}
    double TimeOfDay() override {
        log_.Add("clock");
        return double(++readings_) * 0x1p-20;
    }
    std::uint32_t TickCount() override { return 0; }

private:
    EventLog& log_;
    std::atomic<int> readings_{0};
};

// Kernels that log their start and end and, before they end, wait (with a
// deadline) until every thread has started the step: a harness that ran the
// threads one after another would fail here instead of passing slowly.
struct StepProbe {
    static inline EventLog* log = nullptr;
    static inline int threads = 0;
    static inline std::mutex mutex;
    static inline std::condition_variable started;
    static inline std::array<int, kCpuSteps> startedCount{};
    static inline std::atomic<int> failAtStep{-1};  // the first thread to reach this step raises

    template <int Step>
    static void Work(KernelArgs&) {
        log->Add("start " + std::to_string(Step));
        // Checking with load first means a thread at another step never clears the flag. Among the
        // threads reaching this step, only the one whose exchange still returns Step raises, since
        // all later ones see −1.
        if (failAtStep.load() == Step && failAtStep.exchange(-1) == Step) {
            log->Add("fail " + std::to_string(Step));
            // It throws before counting itself as started, so the count for this step reaches
            // threads only if preset, which the failure test does.
            throw Error("Zu wenig Arbeitsspeicher");
        }
        std::unique_lock lock(mutex);
        ++startedCount[Step];
        started.notify_all();
        // A timeout only records a failure and the kernel still ends, so the run goes on and the
        // log stays comparable.
        if (!started.wait_for(lock, kDeadline, [] { return startedCount[Step] >= threads; })) {
            ADD_FAILURE() << "step " << Step << " did not run in all threads at once";
        }
        log->Add("end " + std::to_string(Step));
    }
};

// A fold over the index pack puts Work for each step index into its slot, one template instance
// per step.
template <std::size_t... Steps>
CpuStepTable ProbeTable(std::index_sequence<Steps...>) {
    CpuStepTable table = CpuSteps();
    ((table[Steps].work = &StepProbe::Work<int(Steps)>), ...);
    return table;
}

class ParallelCpuRunTest : public ::testing::Test {
protected:
    // The probe's statics outlive each test, so they are reset here and the log pointer is cleared
    // in TearDown before the fixture's log is destroyed.
    void SetUp() override {
        StepProbe::log = &log;
        StepProbe::threads = 2;
        StepProbe::startedCount = {};
        StepProbe::failAtStep = -1;
    }
    void TearDown() override { StepProbe::log = nullptr; }

    ParallelTimes Run(int threads) {
        StepProbe::threads = threads;
        // An empty processor list leaves the threads unbound, which is why processors comes back
        // as nullopt for each thread.
        return RunCpuStepsInParallel({threads, {}, 350, 200}, table, start, clock, SystemThreadAffinity());
    }

    EventLog log;
    // clock keeps a reference to log, which is declared first and so is constructed first.
    LoggingClock clock{log};
    BenchmarkData start;
    const CpuStepTable table = ProbeTable(std::make_index_sequence<kCpuSteps>());
};

TEST_F(ParallelCpuRunTest, EachStepStartsInAllThreadsAfterOneClockReadingAndEndsBeforeTheNext) {
    const ParallelTimes times = Run(3);
    std::vector<std::string> expected;
    for (int step = 0; step < kCpuSteps; ++step) {
        const std::string number = std::to_string(step);
        expected.push_back("clock");
        for (const char* event : {"start ", "start ", "start ", "end ", "end ", "end "})
            expected.push_back(event + number);
        expected.push_back("clock");
    }
    // All starts come before any end, since each kernel waits for the others to start.
    EXPECT_EQ(log.Events(), expected);
    for (const long double units : times.units) EXPECT_EQ(units, StepTime(0, 0x1p-20));  // one reading apart
    EXPECT_EQ(times.processors, (std::vector<std::optional<int>>(3)));
    EXPECT_TRUE(times.notes.empty());
}

TEST_F(ParallelCpuRunTest, AFailingKernelEndsTheRunAfterItsStepAndRaisesItsError) {
    StepProbe::failAtStep = 2;
    // Only one thread of the failing step waits for the others: the thread that raised never counts as started.
    StepProbe::startedCount[2] = 1;
    try {
        Run(2);
        FAIL() << "the error was swallowed";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Zu wenig Arbeitsspeicher");
    }
    const std::vector<std::string> events = log.Events();
    // The last six events are the failing step: a clock reading, two starts, the fail, one end and
    // a clock reading. The middle four can come in any order, hence the multiset.
    const std::vector<std::string> failingStep(events.end() - 6, events.end());
    std::multiset<std::string> got(failingStep.begin() + 1, failingStep.end() - 1);
    EXPECT_EQ(failingStep.front(), "clock");
    EXPECT_EQ(got, (std::multiset<std::string>{"start 2", "start 2", "fail 2", "end 2"}));
    EXPECT_EQ(failingStep.back(), "clock");
    // No thread begins step 3 once a step has failed.
    EXPECT_EQ(std::count(events.begin(), events.end(), "start 3"), 0);
}

// Where each thread's kernel runs, and on what.
struct WorkerSeen {
    std::vector<int> processors;
    const BenchmarkData* data;
    const ProgressBar* bar;
    const Surface* paintBox1;
    std::uint32_t randomState;
};

std::mutex seenMutex;
std::vector<WorkerSeen> seen;

void RecordWorker(KernelArgs& args) {
    cpu_set_t set;
    CPU_ZERO(&set);
    pthread_getaffinity_np(pthread_self(), sizeof set, &set);
    // The addresses of the thread's arguments let the test tell shared objects from per-thread
    // ones.
    WorkerSeen worker{{}, &args.data, &args.bar, &args.paintBox1, args.data.RandomState};
    // Every processor in the thread's affinity mask is listed, so a pinned thread yields exactly
    // one.
    for (int number = 0; number < CPU_SETSIZE; ++number) {
        if (CPU_ISSET(number, &set)) worker.processors.push_back(number);
    }
    const std::lock_guard lock(seenMutex);
    seen.push_back(worker);
}

TEST(ParallelCpuRun, EachThreadIsKeptOnItsOwnProcessorWithDataOfItsOwn) {
    std::vector<int> usable;
    // Get fills usable and reports success with 0.
    ASSERT_EQ(SystemThreadAffinity().Get(usable), 0);
    if (usable.size() < 2) GTEST_SKIP() << "needs two usable processors";
    CpuStepTable table = CpuSteps();
    for (CpuStep& step : table) step.work = [](KernelArgs&) {};
    table[0].work = RecordWorker;
    BenchmarkData start;
    start.RandomState = 12345;
    EventLog log;
    LoggingClock clock(log);
    seen.clear();
    // The list runs against the usable order, so the reported processors must follow the given
    // list rather than a sorted one.
    const std::vector<int> processors = {usable[1], usable[0]};
    const ParallelTimes times =
        RunCpuStepsInParallel({2, processors, 350, 200}, table, start, clock, SystemThreadAffinity());
    EXPECT_EQ(times.processors, (std::vector<std::optional<int>>{usable[1], usable[0]}));
    ASSERT_EQ(seen.size(), 2u);
    std::set<std::vector<int>> kept;
    for (const WorkerSeen& worker : seen) {
        kept.insert(worker.processors);
        EXPECT_NE(worker.data, &start);
        EXPECT_EQ(worker.randomState, 12345u);  // a copy of the data the run started from
    }
    // Each thread's mask holds one processor and the two differ, without fixing which thread got
    // which.
    EXPECT_EQ(kept, (std::set<std::vector<int>>{{usable[0]}, {usable[1]}}));
    EXPECT_NE(seen[0].data, seen[1].data);
    EXPECT_NE(seen[0].bar, seen[1].bar);
    EXPECT_NE(seen[0].paintBox1, seen[1].paintBox1);
}

TEST(StepBarrier, TheLastToArriveCompletesTheRoundBeforeAnyLeaves) {
    constexpr int kThreads = 3;
    constexpr int kRounds = 50;
    StepBarrier barrier(kThreads);
    std::atomic<int> arrivals{0};
    // This is written without atomics, so reading it after the wait relies on the barrier ordering
    // the completion before any thread leaves.
    int completions = 0;  // written only by completions
    std::atomic<int> errors{0};
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int round = 1; round <= kRounds; ++round) {
                arrivals.fetch_add(1);
                barrier.ArriveAndWait(BarrierWait::spin, [&] {
                    // Inside the completion every thread of this round has arrived, so the count
                    // is exactly round × kThreads.
                    if (arrivals.load() != round * kThreads) errors.fetch_add(1);
                    ++completions;
                });
                if (completions != round) errors.fetch_add(1);
                // Nobody arrives for the next round before everyone has seen this one's completion.
                barrier.ArriveAndWait(BarrierWait::sleep, [] {});
            }
        });
    }
    // Clearing the vector joins every jthread before the counts are checked.
    threads.clear();
    EXPECT_EQ(errors.load(), 0);
    EXPECT_EQ(completions, kRounds);
}

}  // namespace
}  // namespace tempest
