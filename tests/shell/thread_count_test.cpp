/*
 * Checks how the --threads value becomes a thread count. ChooseThreadCount accepts a whole number
 * from 1 up to the usable processors, or the exact word all; anything else gives zero threads and
 * a refusal text. UsableProcessorCount takes its count from the calling thread's affinity.
 */
#include "shell/multicore/thread_count.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "shell/pinning/thread_affinity.h"

namespace tempest {
namespace {

TEST(ChooseThreadCount, AllowsOneToTheUsableProcessorsAndRefusesTheRest) {
    const struct {
        const char* text;
        int usable;
        int threads;
        const char* refusalStart;
    } cases[] = {
        {"1", 2, 1, ""},
        {"2", 2, 2, ""},
        {"all", 2, 2, ""},
        {"all", 1, 1, ""},
        {"3", 2, 0, "--threads 3: dieser Prozess kann nur 2 Prozessor(en) nutzen."},
        {"2", 1, 0, "--threads 2: dieser Prozess kann nur 1 Prozessor(en) nutzen."},
        {"0", 2, 0, "--threads braucht eine ganze Zahl ab 1"},
        {"-1", 2, 0, "--threads braucht"},
        {"2x", 2, 0, "--threads braucht"},
        {"", 2, 0, "--threads braucht"},
        {"ALL", 2, 0, "--threads braucht"},
        {"99999999999", 2, 0, "--threads braucht"},
    };
    for (const auto& c : cases) {
        const ThreadCountChoice choice = ChooseThreadCount(c.text, c.usable);
        EXPECT_EQ(choice.threads, c.threads) << c.text;
        EXPECT_TRUE(choice.refusal.starts_with(c.refusalStart)) << c.text << ": " << choice.refusal;
        // A refusal is empty exactly when a count was chosen, and the empty refusalStart of
        // accepted cases matches any text, so this line is what checks them. Uppercase ALL and a
        // number too large for int get the format refusal, not the too-many one.
        EXPECT_EQ(choice.refusal.empty(), c.threads > 0) << c.text;
    }
}

TEST(UsableProcessorCount, AThreadKeptOnOneProcessorMayUseOne) {
    // As under `taskset -c 0`, on a thread of its own.
    std::thread([] {
        std::vector<int> usable;
        ASSERT_EQ(SystemThreadAffinity().Get(usable), 0);
        ASSERT_FALSE(usable.empty());
        EXPECT_EQ(UsableProcessorCount(SystemThreadAffinity()), int(usable.size()));
        ASSERT_EQ(SystemThreadAffinity().Set({usable.front()}), 0);
        EXPECT_EQ(UsableProcessorCount(SystemThreadAffinity()), 1);
        EXPECT_EQ(ChooseThreadCount("all", UsableProcessorCount(SystemThreadAffinity())).threads, 1);
    }).join();
}

}  // namespace
}  // namespace tempest
