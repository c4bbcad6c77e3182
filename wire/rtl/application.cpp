#include "rtl/application.h"

#include <iostream>

#include "rtl/exception.h"
#include "rtl/pump.h"

namespace cvwire {

namespace {

// Bounds of the idle waits: short in ProcessMessages, whose callers poll
// their own conditions between calls (a little longer while a socket can end
// the wait), longer in Run, which only waits for messages and
// wakes at once when one arrives.
constexpr int kProcessMessagesIdleMs = 1;
constexpr int kProcessMessagesWatchingIdleMs = 10;
constexpr int kRunIdleMs = 100;

}  // namespace

void TApplication::ProcessMessages() { detail::PumpOnce(kProcessMessagesIdleMs, kProcessMessagesWatchingIdleMs); }

void TApplication::ProcessPendingMessages() { detail::PumpOnce(0, 0); }

void TApplication::Run() {
    terminated_ = false;
    while (!terminated_) detail::PumpOnce(kRunIdleMs, kRunIdleMs);
}

void TApplication::HandleException(TComponent* sender) {
    try {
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
