/*
 * Holds a gauge's range and progress and derives the whole percentage from them. Every setter
 * keeps the progress inside [min, max]. A bound that would cross the other raises ValueRangeError,
 * whose message from RangeErrorText gives the interval the bound may take.
 */
#include "widgets/gauge_model.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace tempest {

int GaugeModel::PercentDone() const {
    // 64-bit, so that ranges wider than 2^31 / 100 do not overflow.
    const std::int64_t range = std::int64_t(maxValue_) - minValue_;
    if (range == 0) return 0;
    // Truncates toward zero: with a range of 0 to 3 and progress 2, this gives 200 / 3 = 66.
    return int((std::int64_t(progress_) - minValue_) * 100 / range);
}

bool GaugeModel::SetProgress(int value) {
    value = std::clamp(value, minValue_, maxValue_);
    if (value == progress_) return false;
    // Compared before and after because a step can stay within one percent: in a range of 0 to
    // 1000, moving from 5 to 6 stays at 0 percent, so no repaint is asked for.
    const int before = PercentDone();
    progress_ = value;
    return PercentDone() != before;
}

void GaugeModel::AddToProgress(int delta) {
    const std::int64_t target = std::int64_t(progress_) + delta;
    SetProgress(int(std::clamp<std::int64_t>(target, minValue_, maxValue_)));
}

void GaugeModel::SetMinValue(int value) {
    if (value > maxValue_) throw ValueRangeError(RangeErrorText(-INT_MAX, std::int64_t(maxValue_) - 1));
    minValue_ = value;
    progress_ = std::max(progress_, minValue_);
}

void GaugeModel::SetMaxValue(int value) {
    if (value < minValue_) throw ValueRangeError(RangeErrorText(std::int64_t(minValue_) + 1, INT_MAX));
    maxValue_ = value;
    progress_ = std::min(progress_, maxValue_);
}

std::string RangeErrorText(long long low, long long high) {
    char text[80];
    std::snprintf(text, sizeof text, "Wert muß zwischen %lld und %lld liegen", low, high);
    return text;
}

}  // namespace tempest
