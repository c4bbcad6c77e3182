/*
 * Runs the calling thread's message pump through detail::PumpOnce with different waits: a short
 * idle wait for polling loops, none for busy ones, and a deadline-bounded or endless wait
 * otherwise. Run records its thread's queue so that Terminate, called from another thread, can
 * wake it.
 */
#include "rtl/application.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <memory>
#include <mutex>

#include "rtl/exception.h"
#include "rtl/pump.h"
#include "rtl/thread_queue.h"

namespace cvwire {

namespace {

// ProcessMessages' callers poll their own conditions between calls.
constexpr int kProcessMessagesIdleMs = 5;

// The queue of the thread in Run, for Terminate from elsewhere.
std::mutex runningMutex;
std::shared_ptr<detail::ThreadQueue> runningQueue;

}  // namespace

void TApplication::ProcessMessages() { detail::PumpOnce(kProcessMessagesIdleMs); }

void TApplication::ProcessPendingMessages() { detail::PumpOnce(0); }

void TApplication::HandleMessage(std::optional<Clock::time_point> deadline) {
    // No bound of its own: an idle connection must cost nothing.
    int limitMs = -1;
    if (deadline) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
        // The time left is rounded up and clamped: 2.3 ms left waits 3 ms, a deadline already
        // passed polls once with 0, and a far deadline still fits an int.
        limitMs = static_cast<int>(std::clamp<long long>(left, 0, std::numeric_limits<int>::max()));
    }
    detail::PumpOnce(limitMs);
}

void TApplication::Run() {
    {
        std::lock_guard lock(runningMutex);
        runningQueue = detail::CurrentThreadQueue();
    }
    terminated_ = false;
    while (!terminated_) detail::PumpOnce(-1);
    std::lock_guard lock(runningMutex);
    runningQueue.reset();
}

void TApplication::Terminate() {
    terminated_ = true;
    std::lock_guard lock(runningMutex);
    // The flag is set before the wake so the woken Run loop sees it and leaves. No queue means no
    // thread is in Run.
    if (runningQueue) runningQueue->Wake();
}

void TApplication::HandleException(TComponent* sender) {
    try {
        // Rethrowing the current exception sorts it by type; called outside a catch block, there
        // is none and std::terminate runs.
        throw;
    } catch (const std::exception& error) {
        if (OnException)
            OnException(sender, error);
        else
            std::cerr << error.what() << std::endl;
    } catch (...) {
        const Exception unknown("Unbekannte Ausnahme");
        if (OnException)
            OnException(sender, unknown);
        else
            std::cerr << unknown.what() << std::endl;
    }
}

TApplication& Application() {
    static TApplication application;
    return application;
}

}  // namespace cvwire
