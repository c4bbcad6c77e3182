#pragma once

#include <chrono>
#include <functional>

#include "rtl/application.h"
#include "socket/raraduder.h"
#include "socket/thread_timer.h"

// Pumps the calling thread's messages until done() holds or the deadline
// passes; returns done().
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds deadline = std::chrono::milliseconds(5000)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done() && std::chrono::steady_clock::now() < end) cvwire::Application().ProcessMessages();
    return done();
}

// Cancels the component's running operation once the deadline passes, so an
// operation that would wait for ever fails its test instead of hanging it.
class CancelAfter {
public:
    CancelAfter(cvwire::TRaraduder& component, unsigned deadlineMs = 5000) : timer_(nullptr) {
        timer_.SetInterval(deadlineMs);
        timer_.SetOnTimer([&component, this](cvwire::TComponent*) {
            fired = true;
            timer_.SetEnabled(false);
            component.Cancel();
        });
    }
    bool fired = false;

private:
    cvwire::TThreadTimer timer_;
};
