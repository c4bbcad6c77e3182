#pragma once

#include "rtl/component.h"
#include "rtl/export.h"
#include "rtl/messages.h"
#include "socket/sock_events.h"

namespace cvwire {

// A timer with its own hidden window; OnTimer runs on the thread that made it.
class CVWIRE_API TThreadTimer : public TComponent {
public:
    explicit TThreadTimer(TComponent* owner);
    ~TThreadTimer() override;

    bool Enabled() const { return enabled_; }
    unsigned Interval() const { return interval_; }
    const TNotifyEvent& OnTimer() const { return onTimer_; }

    // Raise Exception "Kein Zeitgeber" when the timer cannot be started.
    void SetEnabled(bool enabled);
    void SetInterval(unsigned intervalMs);
    void SetOnTimer(TNotifyEvent onTimer);

    HWND WindowHandle() const { return window_; }
    // The calling thread runs OnTimer from now on; the countdown goes on.
    void MoveToCurrentThread();

protected:
    virtual void Timer();

private:
    static LRESULT WindowProcedure(HWND window, std::uint32_t msg, WPARAM wParam, LPARAM lParam);
    void UpdateTimer();

    bool enabled_ = true;
    unsigned interval_ = 1000;
    TNotifyEvent onTimer_;
    HWND window_;
};

// The timer's window: class "TmrWindowClass", registered on first use.
HWND TmrAllocateHWnd(TWndProc procedure);

}  // namespace cvwire
