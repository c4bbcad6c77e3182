/*
 * Controls without a display that keep the values their on-screen counterparts would. The timer
 * fires nothing by itself: the console pump polls it with a millisecond tick.
 */
#include "shell/console_controls.h"

#include <algorithm>

namespace tempest {

void ValueProgressBar::SetMaximum(int maximum) {
    // A negative maximum becomes 0, and the position is pulled down so that it never lies above
    // the new maximum.
    maximum_ = std::max(maximum, 0);
    position_ = std::min(position_, maximum_);
}

void ValueProgressBar::SetPosition(int position) { position_ = std::clamp(position, 0, maximum_); }

void ValueProgressBar::StepIt() {
    // With maximum 3, steps from 0 give 1, 2, 3 and then 0.
    if (++position_ > maximum_) position_ = 0;
}

void ValueLabel::SetText(const std::string& text) {
    text_ = text;
    if (listener_) listener_(text_);
}

void ValueTimer::SetEnabled(bool enabled) {
    // Enabling a stopped timer restarts its interval at the next check, so the time it spent
    // disabled does not make it fire at once.
    if (enabled && !enabled_) started_ = false;
    enabled_ = enabled;
}

void ValueTimer::FireIfDue(std::uint32_t now) {
    if (!enabled_) return;
    if (!started_) {
        started_ = true;
        last_ = now;
        return;
    }
    // Unsigned subtraction still gives the elapsed time when the 32-bit tick wraps around once.
    if (now - last_ < interval_) return;
    last_ = now;
    if (handler_) handler_();
}

}  // namespace tempest
