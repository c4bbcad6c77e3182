#pragma once

#include "widgets/led_display_text.h"

namespace tempest {

// The number an LED display shows and how it is laid out over the cells.
// Each setter returns true when it acted (the new value differed).
class LEDDisplayModel {
public:
    long double Value() const { return value_; }
    int FractionDigits() const { return fractionDigits_; }
    int NumDigits() const { return numDigits_; }
    bool LeadingZeros() const { return leadingZeros_; }

    bool SetValue(long double value);
    // Lowered to NumDigits - 1 when larger.
    bool SetFractionDigits(int count);
    bool SetNumDigits(int count);
    bool SetLeadingZeros(bool on);

    LEDDisplayCells Cells() const { return LayOutDigits(value_, fractionDigits_, numDigits_, leadingZeros_); }

private:
    long double value_ = 0;
    int fractionDigits_ = 0;
    int numDigits_ = 6;
    bool leadingZeros_ = true;
};

}  // namespace tempest
