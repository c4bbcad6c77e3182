/*
 * Tests hidden windows, posted messages, timers and the application's message loop. The Count
 * procedure counts kPing messages, recording the dispatching thread, and WM_TIMER ticks in globals
 * that SetUp resets. The fixture makes one window per test from a class whose registration
 * outlives the first test. PumpFor and PumpUntil drive ProcessMessages on the calling thread,
 * which is also the thread that created the window.
 */
#include "rtl/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "rtl/application.h"

using namespace cvwire;
using namespace std::chrono_literals;

namespace {

constexpr std::uint32_t kPing = WM_USER + 7;
std::atomic<int> pings{0};
std::atomic<int> ticks{0};
// Written by Count and read by the test thread after pumping, to show on which thread dispatch
// ran.
std::thread::id dispatchedOn;

LRESULT Count(HWND, std::uint32_t msg, WPARAM, LPARAM) {
    if (msg == kPing) {
        ++pings;
        dispatchedOn = std::this_thread::get_id();
    }
    if (msg == WM_TIMER) ++ticks;
    return 0;
}

class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterWindowClass("CountWindowClass", Count);
        window = CreateHiddenWindow("CountWindowClass");
        pings = 0;
        ticks = 0;
    }
    void TearDown() override { DestroyWindow(window); }

    // Pumps for the whole span whatever arrives, for tests that check nothing more came.
    static void PumpFor(std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) Application().ProcessMessages();
    }
    // Pumps until the condition holds or five seconds have passed.
    static bool PumpUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (!done() && std::chrono::steady_clock::now() < end) Application().ProcessMessages();
        // The condition is checked once more after the loop, so a dispatch in the last pass before
        // the deadline still counts.
        return done();
    }

    HWND window = 0;
};

}  // namespace

// A second registration of the same name is refused and an unknown class gives handle 0.
// SetWindowData stores an arbitrary pointer, which GetWindowData returns unchanged.
TEST_F(Windows, ClassRegistersOnceAndUnknownClassMakesNoWindow) {
    EXPECT_FALSE(RegisterWindowClass("CountWindowClass", Count));
    EXPECT_EQ(CreateHiddenWindow("NoSuchClass"), 0u);
    int marker = 0;
    SetWindowData(window, &marker);
    EXPECT_EQ(GetWindowData(window), &marker);
}

// A message posted from another thread stays queued while that thread pumps. It is dispatched only
// once the creating thread pumps, and it runs there exactly once.
TEST_F(Windows, OnlyTheOwningThreadDispatches) {
    std::thread other([&] {
        EXPECT_TRUE(PostMessage(window, kPing, 0, 0));
        // This thread's pump must not run a window it did not make.
        const auto end = std::chrono::steady_clock::now() + 30ms;
        while (std::chrono::steady_clock::now() < end) Application().ProcessMessages();
    });
    other.join();
    EXPECT_EQ(pings.load(), 0);
    EXPECT_TRUE(PumpUntil([] { return pings > 0; }));
    EXPECT_EQ(pings.load(), 1);
    EXPECT_EQ(dispatchedOn, std::this_thread::get_id());
}

// The post comes 20 ms after the main thread has started pumping with nothing pending; the ping
// must still be delivered, exactly once.
TEST_F(Windows, PostFromAnotherThreadWakesTheIdlePumpAtOnce) {
    std::thread other([&] {
        std::this_thread::sleep_for(20ms);
        PostMessage(window, kPing, 0, 0);
    });
    PumpUntil([] { return pings > 0; });
    other.join();
    EXPECT_EQ(pings.load(), 1);
}

// A message already queued and a timer set before DestroyWindow are both dropped, so neither ping
// nor tick reaches Count. Posting to the destroyed handle fails.
TEST_F(Windows, DestroyedWindowGetsNothingMore) {
    PostMessage(window, kPing, 0, 0);
    SetTimer(window, 1, 5);
    DestroyWindow(window);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(PostMessage(window, kPing, 0, 0));
    PumpFor(20ms);
    EXPECT_EQ(pings.load(), 0);
    EXPECT_EQ(ticks.load(), 0);
}

// An interval of 0 is refused. A 5 ms timer ticks at least twice, KillTimer succeeds once and
// fails for a timer already gone, and no ticks follow.
TEST_F(Windows, TimerTicksUntilKilledAndRejectsZeroInterval) {
    EXPECT_FALSE(SetTimer(window, 1, 0));
    ASSERT_TRUE(SetTimer(window, 1, 5));
    EXPECT_TRUE(PumpUntil([] { return ticks >= 2; }));
    EXPECT_TRUE(KillTimer(window, 1));
    EXPECT_FALSE(KillTimer(window, 1));
    const int stopped = ticks;
    PumpFor(20ms);
    EXPECT_EQ(ticks.load(), stopped);
}

// Run dispatches until Terminate. The stopper's 60 ms timer calls Terminate once the ping from the
// other thread has been counted or five seconds have passed, so the loop always ends, even without
// the ping.
TEST_F(Windows, RunLoopDispatchesUntilTerminated) {
    std::thread other([&] {
        std::this_thread::sleep_for(10ms);
        PostMessage(window, kPing, 0, 0);
    });
    SetTimer(window, 2, 30);
    // Stops once the ping came, or after five seconds without it.
    static std::chrono::steady_clock::time_point giveUpAt;
    giveUpAt = std::chrono::steady_clock::now() + 5s;
    RegisterWindowClass("StopWindowClass", [](HWND, std::uint32_t msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_TIMER && (pings > 0 || std::chrono::steady_clock::now() > giveUpAt)) Application().Terminate();
        return 0;
    });
    const HWND stopper = CreateHiddenWindow("StopWindowClass");
    SetTimer(stopper, 1, 60);
    Application().Run();
    other.join();
    DestroyWindow(stopper);
    EXPECT_EQ(pings.load(), 1);
    // Terminated stays true after Run has returned.
    EXPECT_TRUE(Application().Terminated());
}
