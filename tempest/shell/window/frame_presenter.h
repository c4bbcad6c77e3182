#pragma once

#include <chrono>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "engine/surface.h"

namespace tempest {

// Brings widgets that changed inside a kernel to the screen at display rate:
// a changed widget is marked for the next repaint, and when a frame is due
// every marked widget is repainted at once (synchronously, so it reaches the
// screen even though no event loop runs). What changed since the last frame
// reaches the screen at the latest when the pump paints.
class FramePresenter {
public:
    using Clock = std::chrono::steady_clock;

    explicit FramePresenter(Clock::duration frameInterval = std::chrono::microseconds(16667))
        : interval_(frameInterval) {}

    void SetFrameInterval(Clock::duration interval) { interval_ = interval; }
    Clock::duration FrameInterval() const { return interval_; }

    // Cheap unless a frame is due.
    void Changed(QWidget* widget);
    // Repaints every marked widget now.
    void PresentNow();

    // Frames presented so far and the time spent presenting them; for the
    // figures of what showing costs.
    long FramesPresented() const { return frames_; }
    Clock::duration TimePresenting() const { return presenting_; }

private:
    Clock::duration interval_;
    Clock::time_point lastFrame_{};
    std::vector<QPointer<QWidget>> pending_;
    long frames_ = 0;
    Clock::duration presenting_{};
};

// Connects a drawing surface to the widget that shows it.
class SurfaceFrameHook final : public FrameHook {
public:
    SurfaceFrameHook(FramePresenter& presenter, QWidget& view) : presenter_(presenter), view_(view) {}
    void Drawn(const Surface&) override { presenter_.Changed(&view_); }

private:
    FramePresenter& presenter_;
    QWidget& view_;
};

}  // namespace tempest
