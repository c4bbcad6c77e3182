/*
 * Stores what an LED display shows; Cells derives the digit text from it on each call.
 */
#include "widgets/led_display_model.h"

#include <algorithm>

namespace tempest {

bool LEDDisplayModel::SetValue(long double value) {
    if (value == value_) return false;
    value_ = value;
    return true;
}

bool LEDDisplayModel::SetFractionDigits(int count) {
    if (count == fractionDigits_) return false;
    // With 6 digits, a request for 8 stores 5.
    fractionDigits_ = std::min(count, numDigits_ - 1);
    return true;
}

bool LEDDisplayModel::SetNumDigits(int count) {
    if (count == numDigits_) return false;
    numDigits_ = count;
    return true;
}

bool LEDDisplayModel::SetLeadingZeros(bool on) {
    if (on == leadingZeros_) return false;
    leadingZeros_ = on;
    return true;
}

}  // namespace tempest
