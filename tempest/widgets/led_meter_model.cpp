/*
 * Keeps the meter's values and the rules between them. The position and zone starts stay within
 * min(Min, Max) to Max, with StartColor2 at most StartColor3. LEDCountUpTo turns any value into an
 * LED count for the lit length and both zone starts.
 */
#include "widgets/led_meter_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tempest {

bool LEDMeterModel::SetPosition(int position) {
    if (position == position_) return false;
    // The comparison uses the raw argument: with the position at Max 100, SetPosition(150) stores
    // 100 again yet returns true.
    position_ = std::clamp(position, std::min(min_, max_), max_);
    return true;
}

bool LEDMeterModel::SetMax(int max) {
    if (max == max_) return false;
    max_ = max;
    startColor2_ = std::min(startColor2_, max_);
    startColor3_ = std::min(startColor3_, max_);
    return true;
}

bool LEDMeterModel::SetMin(int min) {
    if (min == min_) return false;
    min_ = min;
    startColor2_ = std::max(startColor2_, min_);
    startColor3_ = std::max(startColor3_, min_);
    return true;
}

bool LEDMeterModel::SetStartColor2(int value) {
    if (value == startColor2_) return false;
    // Example: Min 0, Max 100, StartColor3 90; SetStartColor2(95) clamps to 95 and is then lowered
    // to 90.
    startColor2_ = std::min(std::clamp(value, std::min(min_, max_), max_), startColor3_);
    return true;
}

bool LEDMeterModel::SetStartColor3(int value) {
    if (value == startColor3_) return false;
    startColor3_ = std::max(std::clamp(value, std::min(min_, max_), max_), startColor2_);
    return true;
}

bool LEDMeterModel::SetNumDigits(int count) {
    if (count == numDigits_) return false;
    numDigits_ = count;
    return true;
}

bool LEDMeterModel::SetSingleLED(bool single) {
    if (single == singleLED_) return false;
    singleLED_ = single;
    return true;
}

int LEDMeterModel::LEDCountUpTo(int value) const {
    // 64-bit, so Max − Min cannot overflow.
    const std::int64_t range = std::int64_t(max_) - min_;
    if (range <= 0 || value <= 0 || numDigits_ <= 0) return 0;
    // Extended precision and ties to even, as the meter has always rounded.
    const long double count = std::nearbyint(numDigits_ / ((long double)range / value));
    return int(std::min<long double>(count, numDigits_ + 1.0L));
}

}  // namespace tempest
