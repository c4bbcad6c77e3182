#include "shell/console_controls.h"

#include <algorithm>

namespace tempest {

void ValueProgressBar::SetMaximum(int maximum) {
    maximum_ = std::max(maximum, 0);
    position_ = std::min(position_, maximum_);
}

void ValueProgressBar::SetPosition(int position) { position_ = std::clamp(position, 0, maximum_); }

void ValueProgressBar::StepIt() {
    if (++position_ > maximum_) position_ = 0;
}

void ValueLabel::SetText(const std::string& text) {
    text_ = text;
    if (listener_) listener_(text_);
}

void ValueTable::SetCell(int column, int row, const std::string& text) {
    if (listener_) listener_(column, row, text);
}

}  // namespace tempest
