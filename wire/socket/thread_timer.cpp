/*
 * Runs a periodic callback through the timer messages of a hidden window. The constructor links
 * the window to the object. The setters restart the window timer through UpdateTimer, and the
 * static window procedure finds the object from its window and calls Timer.
 */
#include "socket/thread_timer.h"

#include "rtl/application.h"
#include "rtl/exception.h"
#include "rtl/window.h"

namespace cvwire {

namespace {

constexpr std::uintptr_t kTimerId = 1;

}  // namespace

HWND TmrAllocateHWnd(TWndProc procedure) {
    // The function-local static registers the class once, with the procedure passed on the first
    // call.
    static const bool registered = RegisterWindowClass("TmrWindowClass", procedure);
    (void)registered;
    return CreateHiddenWindow("TmrWindowClass");
}

TThreadTimer::TThreadTimer(TComponent* owner) : TComponent(owner), window_(TmrAllocateHWnd(WindowProcedure)) {
    SetWindowData(window_, this);
}

TThreadTimer::~TThreadTimer() {
    enabled_ = false;
    // The timer is killed before its window goes away.
    KillTimer(window_, kTimerId);
    DestroyWindow(window_);
}

void TThreadTimer::MoveToCurrentThread() { MoveWindowToCurrentThread(window_); }

void TThreadTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    UpdateTimer();
}

void TThreadTimer::SetInterval(unsigned intervalMs) {
    if (intervalMs == interval_) return;
    interval_ = intervalMs;
    UpdateTimer();
}

void TThreadTimer::SetOnTimer(TNotifyEvent onTimer) {
    onTimer_ = std::move(onTimer);
    UpdateTimer();
}

void TThreadTimer::UpdateTimer() {
    // Killing the timer first makes every change restart the countdown. No timer runs while the
    // interval is 0, the timer is disabled or no handler is set.
    KillTimer(window_, kTimerId);
    if (interval_ != 0 && enabled_ && onTimer_) {
        if (!SetTimer(window_, kTimerId, interval_)) throw Exception("Kein Zeitgeber");
    }
}

void TThreadTimer::Timer() {
    if (onTimer_) onTimer_(this);
}

LRESULT TThreadTimer::WindowProcedure(HWND window, std::uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ACTIVATEAPP) return 0;
    if (msg != WM_TIMER) return DefWindowProc(window, msg, wParam, lParam);
    auto* timer = static_cast<TThreadTimer*>(GetWindowData(window));
    if (timer == nullptr) return 0;
    // An exception from the handler goes to the application's handler instead of leaving the
    // window procedure.
    try {
        timer->Timer();
    } catch (...) {
        Application().HandleException(timer);
    }
    return 0;
}

}  // namespace cvwire
