#pragma once

#include <functional>

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "engine/controls.h"

namespace tempest {

class ErrorReporter;
class FramePresenter;
class TGauge;
class TLEDMeter;

// A label placed by its top-left corner that grows with its text.
class WindowLabel final : public QLabel, public Label {
public:
    WindowLabel(QWidget* parent, const QString& name, int x, int y, const QString& text, const QFont& font);
    void SetText(const std::string& text) override;
    void SetVisible(bool visible) override { setVisible(visible); }
    void SetQText(const QString& text);
    // From now on a text that would run past `right` (in the parent's
    // coordinates) is set narrower rather than cut off.
    void KeepLeftOf(int right);

private:
    void Fit();

    int right_ = 0;  // 0: no limit
};

// A progress bar whose changes inside a kernel reach the screen at display
// rate, not one repaint per step.
class StepBar final : public QWidget, public ProgressBar {
public:
    StepBar(QWidget* parent, const QString& name, FramePresenter& presenter, int maximum);
    void SetMaximum(int maximum) override;
    void SetPosition(int position) override;
    // Past the maximum the bar starts over from 0.
    void StepIt() override;
    int Maximum() const { return maximum_; }
    int Position() const { return position_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int FilledWidth() const;
    void Changed(int oldFilled);

    FramePresenter& presenter_;
    int maximum_;
    int position_ = 0;
};

class MeterControl final : public LedMeter {
public:
    MeterControl(TLEDMeter& meter, FramePresenter& presenter) : meter_(meter), presenter_(presenter) {}
    void SetPosition(int position) override;

private:
    TLEDMeter& meter_;
    FramePresenter& presenter_;
};

class GaugeControl final : public Gauge {
public:
    GaugeControl(TGauge& gauge, FramePresenter& presenter) : gauge_(gauge), presenter_(presenter) {}
    void AddToProgress(int value) override;

private:
    TGauge& gauge_;
    FramePresenter& presenter_;
};

// A window timer; its handler's errors go to the error box.
class WindowTimer final : public Timer {
public:
    WindowTimer(int intervalMs, ErrorReporter& errors);
    void SetOnTimer(std::function<void()> handler) override { handler_ = std::move(handler); }
    void SetEnabled(bool enabled) override;
    bool Enabled() const { return timer_.isActive(); }
    // Runs the handler as a tick would.
    void Fire();

private:
    QTimer timer_;
    ErrorReporter& errors_;
    std::function<void()> handler_;
};

}  // namespace tempest
