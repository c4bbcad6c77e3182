#pragma once

#include <string>

namespace tempest {

// value in fixed notation with fractionDigits decimals (0 to 18), '.' as the
// decimal separator and a leading '-' when the value is below zero. The value
// is first rounded to 18 significant digits, then to the decimals. Beyond 18
// integer digits the text switches to exponent notation; NaN and infinities
// give an empty text.
std::string FixedText(long double value, int fractionDigits);

// What the digit cells of an LED display show.
struct LEDDisplayCells {
    // One character per cell: '0' to '9' and '-' have an image; a blank
    // leading zero is ' ', and any other character shows nothing either.
    std::string chars;
    // The 1-based cell the decimal separator follows; 0 for none.
    int separatorAfter = 0;

    bool operator==(const LEDDisplayCells&) const = default;
};

// Lays out the fixed text of value over numDigits cells: the separator is
// taken out of the text, zeros are prefixed up to numDigits characters,
// characters beyond the last cell are dropped, and without leadingZeros every
// '0' before the first other character is left blank.
LEDDisplayCells LayOutDigits(long double value, int fractionDigits, int numDigits, bool leadingZeros);

}  // namespace tempest
