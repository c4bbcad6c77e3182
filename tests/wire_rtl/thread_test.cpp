/*
 * Tests the thread wrapper, the locked pointer list and the section lock. Counting is a TThread
 * whose Execute waits while runs is negative, unless terminated, and then adds one to runs. Its
 * destructor adds one to freed, so these two counters show whether a thread ran and whether its
 * object was deleted.
 */
#include "rtl/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "rtl/critical_section.h"
#include "rtl/thread_list.h"

using namespace cvwire;
using namespace std::chrono_literals;

namespace {

// Counts this process's threads as the entries under /proc/self/task, one per thread.
int ThreadCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

class Counting : public TThread {
public:
    Counting(std::atomic<int>& runs, std::atomic<int>& freed) : runs_(runs), freed_(freed) {}
    ~Counting() override { ++freed_; }

protected:
    void Execute() override {
        while (!Terminated() && runs_ < 0) std::this_thread::sleep_for(1ms);
        ++runs_;
    }

private:
    std::atomic<int>& runs_;
    std::atomic<int>& freed_;
};

}  // namespace

// The thread is created suspended: nothing runs during the 5 ms wait, and after Start and WaitFor
// runs is exactly 1.
TEST(Thread, StartsSuspendedAndRunsAfterStart) {
    std::atomic<int> runs{0}, freed{0};
    Counting thread(runs, freed);
    std::this_thread::sleep_for(5ms);
    EXPECT_EQ(runs.load(), 0);
    thread.Start();
    thread.WaitFor();
    EXPECT_EQ(runs.load(), 1);
}

// Twenty self-freeing threads must all delete themselves within two seconds, and once the finished
// ones are joined the thread count is back to its starting value.
TEST(Thread, FreeOnTerminateLeavesNoThreadBehind) {
    std::thread([] {}).join();  // a sanitizer's helper thread starts with the first thread
    const int before = ThreadCount();
    std::atomic<int> runs{0}, freed{0};
    for (int i = 0; i < 20; ++i) {
        auto* thread = new Counting(runs, freed);
        thread->FreeOnTerminate = true;
        thread->Start();
    }
    const auto end = std::chrono::steady_clock::now() + 2s;
    while (freed < 20 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(freed.load(), 20);
    // Joins the finished threads before counting, so those that deleted themselves no longer
    // appear in /proc/self/task.
    TThread::JoinFinished();
    EXPECT_EQ(ThreadCount(), before);
}

// Adding a pointer already in the list leaves it there once, so the count is 2, not 3. LockList
// hands out the items for a walk that must end with UnlockList.
TEST(ThreadList, AddsOnceRemovesAndLocksForAWalk) {
    TThreadList<int> list;
    int a = 1, b = 2;
    list.Add(&a);
    list.Add(&a);
    list.Add(&b);
    EXPECT_EQ(list.Count(), 2);
    list.Remove(&a);
    auto& items = list.LockList();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], &b);
    list.UnlockList();
}

// The owning thread may enter twice, and after the matching Release and Leave the section is free
// again, as another thread's Enter returning shows.
TEST(CriticalSection, OwnerMayEnterAgain) {
    TCriticalSection section;
    section.Enter();
    section.Acquire();
    section.Release();
    section.Leave();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        section.Enter();
        entered = true;
        section.Leave();
    });
    other.join();
    EXPECT_TRUE(entered.load());
}
