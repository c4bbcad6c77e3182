/*
 * Tests TThreadTimer, which delivers its ticks through the test thread's message loop, so each
 * test pumps messages to make ticks happen. They check that ticking starts with an interval and
 * handler and stops when disabled, that setting the same values again keeps the countdown running,
 * that an exception thrown by the handler reaches Application().OnException, and that the timer's
 * window ticks on WM_TIMER and not on other messages.
 */
#include "socket/thread_timer.h"

#include <gtest/gtest.h>

#include <chrono>

#include "rtl/application.h"
#include "rtl/exception.h"
#include "rtl/window.h"

using namespace cvwire;
using namespace std::chrono_literals;

namespace {

// Pumps until the condition holds or five seconds have passed.
bool PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!done() && std::chrono::steady_clock::now() < end) Application().ProcessMessages();
    // done() is checked again so a condition that became true during the last pump still counts.
    return done();
}

}  // namespace

TEST(ThreadTimer, TicksOnlyWhenEnabledWithIntervalAndHandler) {
    TThreadTimer timer(nullptr);
    int ticks = 0;
    timer.SetInterval(10);
    // Setting an interval is expected to leave the timer enabled by itself.
    EXPECT_TRUE(timer.Enabled());
    timer.SetOnTimer([&](TComponent*) { ++ticks; });
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 2; }));
    timer.SetEnabled(false);
    const int stopped = ticks;
    // Thirty pumps with no new tick show that disabling stopped the ticks.
    for (int i = 0; i < 30; ++i) Application().ProcessMessages();
    EXPECT_EQ(ticks, stopped);
}

TEST(ThreadTimer, SameIntervalDoesNotRestartTheCountdown) {
    TThreadTimer timer(nullptr);
    int ticks = 0;
    timer.SetInterval(100);
    timer.SetOnTimer([&](TComponent*) { ++ticks; });
    // Setting the same values again and again must leave the countdown running:
    // a restart at each setting would never let it tick.
    EXPECT_TRUE(PumpUntil([&] {
        timer.SetInterval(100);
        timer.SetEnabled(true);
        return ticks > 0;
    }));
}

TEST(ThreadTimer, HandlerExceptionGoesToTheApplication) {
    TThreadTimer timer(nullptr);
    std::string reported;
    Application().OnException = [&](TComponent*, const std::exception& error) { reported = error.what(); };
    timer.SetInterval(10);
    timer.SetOnTimer([&](TComponent*) {
        // Disabling first stops a tick from throwing and reporting again.
        timer.SetEnabled(false);
        throw Exception("tick failed");
    });
    EXPECT_TRUE(PumpUntil([&] { return !reported.empty(); }));
    // Clearing the handler stops later tests from writing into this test's destroyed reported
    // string.
    Application().OnException = nullptr;
    EXPECT_EQ(reported, "tick failed");
}

TEST(ThreadTimer, WindowRunsTheTimerOnlyForTimerMessages) {
    TThreadTimer timer(nullptr);
    EXPECT_TRUE(IsWindowClassRegistered("TmrWindowClass"));
    // With a minute-long interval, any tick here can only come from the sent message.
    timer.SetInterval(60000);  // no tick of its own during the test
    int ticks = 0;
    timer.SetOnTimer([&](TComponent*) { ++ticks; });
    const struct {
        std::uint32_t msg;
        int ticks;
    } cases[] = {
        {WM_ACTIVATEAPP, 0},  // answered without processing
        {WM_USER, 0},
        {WM_TIMER, 1},
    };
    for (const auto& c : cases) {
        ticks = 0;
        EXPECT_EQ(SendMessage(timer.WindowHandle(), c.msg, 1, 0), 0) << c.msg;
        EXPECT_EQ(ticks, c.ticks) << c.msg;
    }
}
