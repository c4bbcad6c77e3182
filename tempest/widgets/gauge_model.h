#pragma once

#include <stdexcept>
#include <string>

namespace tempest {

// Raised by a range setter given a bound on the wrong side of the other bound.
class ValueRangeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The range and progress of a percentage gauge, without any drawing.
class GaugeModel {
public:
    int MinValue() const { return minValue_; }
    int MaxValue() const { return maxValue_; }
    int Progress() const { return progress_; }
    // 0 for an empty range, else the truncated share of the range reached.
    int PercentDone() const;

    // Clamps to [MinValue, MaxValue]. Returns true when the shown percentage
    // changed, i.e. when the gauge must be repainted.
    bool SetProgress(int value);
    // Moves the progress by delta, clamped like SetProgress; the gauge
    // repaints after every call, changed or not.
    void AddToProgress(int delta);
    // Raise ValueRangeError for a minimum above MaxValue or a maximum below
    // MinValue; otherwise store and pull the progress into the new range.
    // The gauge repaints after every call that does not raise.
    void SetMinValue(int value);
    void SetMaxValue(int value);

private:
    int minValue_ = 0;
    int maxValue_ = 100;
    int progress_ = 0;
};

// "Wert muß zwischen <low> und <high> liegen".
std::string RangeErrorText(long long low, long long high);

}  // namespace tempest
