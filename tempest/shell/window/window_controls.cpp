/*
 * Qt widgets and thin wrappers behind the engine's control interfaces. Labels size themselves to
 * their text and, when limited on the right, narrow their font. The step bar and the meter and
 * gauge wrappers report changes to the FramePresenter, so a kernel's many small updates reach the
 * screen at display rate rather than with each call. The timer runs its handler through the
 * ErrorReporter.
 */
#include "shell/window/window_controls.h"

#include <algorithm>

#include <QPainter>

#include "shell/window/error_reporter.h"
#include "shell/window/frame_presenter.h"
#include "shell/window/qt_colour.h"
#include "widgets/gauge.h"
#include "widgets/led_meter.h"

namespace tempest {

WindowLabel::WindowLabel(QWidget* parent, const QString& name, int x, int y, const QString& text, const QFont& font)
    : QLabel(text, parent) {
    setObjectName(name);
    setFont(font);
    move(x, y);
    // Sizes the label to its first text; no right limit applies yet.
    adjustSize();
}

void WindowLabel::SetText(const std::string& text) { SetQText(QString::fromStdString(text)); }

void WindowLabel::SetQText(const QString& text) {
    setText(text);
    Fit();
}

void WindowLabel::KeepLeftOf(int right) {
    right_ = right;
    Fit();
}

// A narrowed label starts again from the font's normal width; a limited one
// then narrows step by step until the text fits.
void WindowLabel::Fit() {
    constexpr int kNarrowestStretch = 60;
    // Restoring the normal width first lets a shorter new text shed an earlier narrowing.
    if (font().stretch() != QFont::AnyStretch) {
        QFont normal = font();
        normal.setStretch(QFont::AnyStretch);
        setFont(normal);
    }
    adjustSize();
    const int room = right_ - x();
    // Nothing is narrowed when there is no limit (0), when the limit lies at or left of the
    // label's x, or when the text already fits.
    if (right_ == 0 || room <= 0 || width() <= room) return;
    QFont narrowed = font();
    // The loop starts near the needed ratio. For example, room 120 and width 150 start at 80 and
    // step down; room 60 and width 150 start at 60 at once. If even 60 does not fit, the label
    // stays at stretch 60 and runs past the limit.
    for (int stretch = std::max(kNarrowestStretch, 100 * room / width()); stretch >= kNarrowestStretch; --stretch) {
        narrowed.setStretch(stretch);
        setFont(narrowed);
        adjustSize();
        if (width() <= room) return;
    }
}

StepBar::StepBar(QWidget* parent, const QString& name, FramePresenter& presenter, int maximum)
    : QWidget(parent), presenter_(presenter), maximum_(maximum) {
    setObjectName(name);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int StepBar::FilledWidth() const {
    // The inner width leaves out the one-pixel rim on each side. The long long keeps inner ×
    // position from overflowing; for example, width 202 at position 30 of 60 fills 100 pixels.
    const int inner = std::max(width() - 2, 0);
    return maximum_ > 0 ? int(static_cast<long long>(inner) * position_ / maximum_) : 0;
}

void StepBar::Changed(int oldFilled) {
    // Steps that stay within one pixel of fill cause no repaint request.
    if (FilledWidth() != oldFilled) presenter_.Changed(this);
}

void StepBar::SetMaximum(int maximum) {
    const int old = FilledWidth();
    // A negative maximum becomes 0, and the position is pulled down so it never exceeds the
    // maximum.
    maximum_ = std::max(maximum, 0);
    position_ = std::min(position_, maximum_);
    Changed(old);
}

void StepBar::SetPosition(int position) {
    const int old = FilledWidth();
    position_ = std::clamp(position, 0, maximum_);
    Changed(old);
}

void StepBar::StepIt() {
    const int old = FilledWidth();
    // With maximum 10, a step from 10 goes to 11 and wraps to 0.
    if (++position_ > maximum_) position_ = 0;
    Changed(old);
}

void StepBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    // The outer one-pixel rim stays in the shadow colour and the inside turns white before the
    // fill is drawn.
    painter.fillRect(rect(), ToQColor(kBevelShadow));
    painter.fillRect(inner, ToQColor(kWhite));
    painter.fillRect(QRect(inner.topLeft(), QSize(FilledWidth(), inner.height())), ToQColor(kBarFill));
}

void MeterControl::SetPosition(int position) {
    meter_.SetPosition(position);
    // Unlike StepBar, every call here reports a change, whether or not the meter's look changed.
    presenter_.Changed(&meter_);
}

void GaugeControl::AddToProgress(int value) {
    gauge_.AddToProgress(value);
    presenter_.Changed(&gauge_);
}

WindowTimer::WindowTimer(int intervalMs, ErrorReporter& errors) : errors_(errors) {
    timer_.setInterval(intervalMs);
    // The timer is a member, so the connection cannot outlive the captured this.
    QObject::connect(&timer_, &QTimer::timeout, [this] { Fire(); });
}

void WindowTimer::SetEnabled(bool enabled) {
    if (!enabled) {
        timer_.stop();
    } else if (!timer_.isActive()) {
        timer_.start();
    }
}

void WindowTimer::Fire() {
    // Without a handler a tick does nothing.
    if (handler_) errors_.Guarded(handler_);
}

}  // namespace tempest
