/*
 * Checks RunPin, which for its lifetime binds the calling thread to one processor and restores the
 * thread's previous affinity when destroyed. The processor is either a chosen one or the first
 * entry of the list a chooser callback returns from the allowed processors and the current one.
 * Affinity goes through the ThreadAffinity interface. Tests with SystemThreadAffinity compare
 * against pthread's own view of the thread, while RefusingAffinity makes Get or Set fail with a
 * given errno so the unpinned path and its note can be checked. Real-affinity tests run on a fresh
 * thread so the runner's thread is never left pinned.
 */
#include "shell/pinning/run_pin.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "shell/pinning/thread_affinity.h"

namespace tempest {
namespace {

// The calling thread's processors as the system reports them, bypassing the seam.
std::vector<int> ThreadProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Returns 0 on success; the set holds up to CPU_SETSIZE processors, the bound the loop scans.
    EXPECT_EQ(pthread_getaffinity_np(pthread_self(), sizeof set, &set), 0);
    std::vector<int> processors;
    for (int number = 0; number < CPU_SETSIZE; ++number) {
        if (CPU_ISSET(number, &set)) processors.push_back(number);
    }
    return processors;
}

// Runs `check` on a thread of its own, so the test's main thread keeps its affinity whatever happens.
template <typename Check>
void OnOwnThread(Check check) {
    // Joined before returning, so the check's expectations are reported within the test that
    // started it.
    std::thread thread(check);
    thread.join();
}

// The busiest allowed processor first: a choice the thread would not make by staying put.
std::vector<int> Reversed(const std::vector<int>& allowed, int) { return {allowed.rbegin(), allowed.rend()}; }

TEST(RunPin, KeepsTheThreadOnOneProcessorDuringTheRunAndRestoresItAfter) {
    OnOwnThread([] {
        const std::vector<int> before = ThreadProcessors();
        // leastBusy takes the chooser's first entry, the last allowed processor, while chosen
        // takes the first allowed one, so with several processors allowed the two modes bind
        // different ones.
        for (const PinSetting setting :
             {PinSetting{PinMode::leastBusy, 0}, PinSetting{PinMode::chosen, before.front()}}) {
            int asked = 0;
            {
                const RunPin pin(setting, SystemThreadAffinity(), [&](const std::vector<int>& allowed, int current) {
                    ++asked;
                    EXPECT_EQ(allowed, before);
                    return Reversed(allowed, current);
                });
                const int expected = setting.mode == PinMode::chosen ? before.front() : before.back();
                EXPECT_EQ(pin.Processor(), expected);
                EXPECT_EQ(ThreadProcessors(), std::vector<int>{expected});
                // sched_getcpu confirms the thread actually runs there, not just that the mask was
                // set.
                EXPECT_EQ(sched_getcpu(), expected);
                EXPECT_EQ(pin.Note(), "");
            }
            // Only leastBusy consults the chooser, and only once.
            EXPECT_EQ(asked, setting.mode == PinMode::leastBusy ? 1 : 0);
            EXPECT_EQ(ThreadProcessors(), before);
        }
    });
}

TEST(RunPin, NoPinLeavesTheAffinityAloneAndAsksNothing) {
    OnOwnThread([] {
        const std::vector<int> before = ThreadProcessors();
        // The chooser fails the test if it is called, because with pinning off nothing is sampled.
        const RunPin pin({PinMode::off, 0}, SystemThreadAffinity(), [](const std::vector<int>&, int) {
            ADD_FAILURE() << "no load sample without pinning";
            return std::vector<int>{};
        });
        EXPECT_EQ(pin.Processor(), std::nullopt);
        EXPECT_EQ(pin.Note(), "");
        EXPECT_EQ(ThreadProcessors(), before);
    });
}

// Affinity calls that fail as a container's cpuset or a seccomp filter makes them.
class RefusingAffinity final : public ThreadAffinity {
public:
    RefusingAffinity(int getError, int setError) : getError_(getError), setError_(setError) {}
    // Hands back four processors even when failing, so RunPin must go by the return code and not
    // by the list.
    int Get(std::vector<int>& processors) override {
        processors = {0, 1, 2, 3};
        return getError_;
    }
    int Set(const std::vector<int>&) override {
        ++sets;
        return setError_;
    }
    // The chooser in the next test returns this current processor, so a refused Set names
    // processor 2.
    int CurrentProcessor() override { return 2; }
    int sets = 0;

private:
    int getError_;
    int setError_;
};

TEST(RunPin, ARefusedCallRunsUnpinnedWithANote) {
    const struct {
        int getError, setError;
        PinSetting setting;
        int sets;
        const char* noteStart;
    } cases[] = {
        {EPERM, 0, {PinMode::leastBusy, 0}, 0, "Hinweis: Die Prozessorzuordnung ließ sich nicht lesen ("},
        {0, EPERM, {PinMode::leastBusy, 0}, 1, "Hinweis: Prozessor 2 ließ sich nicht binden ("},
        {0, EINVAL, {PinMode::chosen, 7}, 1, "Hinweis: Prozessor 7 ließ sich nicht binden ("},
    };
    // A failed Get stops before any Set. A failed Set is tried once and names the processor it
    // tried: 2 from the chooser, or the chosen 7 even though Get offered only 0 to 3.
    for (const auto& c : cases) {
        RefusingAffinity affinity(c.getError, c.setError);
        {
            const RunPin pin(c.setting, affinity,
                             [](const std::vector<int>&, int current) { return std::vector<int>{current}; });
            EXPECT_EQ(pin.Processor(), std::nullopt);
            EXPECT_TRUE(pin.Note().starts_with(c.noteStart)) << pin.Note();
            EXPECT_TRUE(pin.Note().ends_with("); der Test läuft nicht gebunden.")) << pin.Note();
        }
        // Nothing to restore after a refusal.
        EXPECT_EQ(affinity.sets, c.sets) << c.noteStart;
    }
}

TEST(RunPin, AProcessorTheThreadMayNotUseIsRefusedByTheSystem) {
    OnOwnThread([] {
        const std::vector<int> before = ThreadProcessors();
        // The highest number a cpu_set_t can name; the system is expected to refuse it, leaving no
        // pin and the previous affinity.
        const RunPin pin({PinMode::chosen, CPU_SETSIZE - 1}, SystemThreadAffinity(), Reversed);
        EXPECT_EQ(pin.Processor(), std::nullopt);
        EXPECT_FALSE(pin.Note().empty());
        EXPECT_EQ(ThreadProcessors(), before);
    });
}

TEST(ProcessorText, NamesTheProcessorOrSaysUnpinned) {
    // nullopt reads as unpinned, the same text the condition lines of repeated runs show.
    EXPECT_EQ(ProcessorText(3), "Prozessor 3");
    EXPECT_EQ(ProcessorText(std::nullopt), "Prozessor nicht gebunden");
}

}  // namespace
}  // namespace tempest
