// Any value, decimal count and cell count must lay out into exactly the
// cells there are, with the separator after one of them or nowhere.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "widgets/led_display_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    long double value = 0;
    std::int32_t fractionDigits = 0;
    std::uint8_t numDigits = 0, leadingZeros = 0;
    if (size < 10 + sizeof fractionDigits + 2) return 0;
    std::memcpy(&value, data, 10);  // the 80 bits of an extended value
    std::memcpy(&fractionDigits, data + 10, sizeof fractionDigits);
    numDigits = data[10 + sizeof fractionDigits];
    leadingZeros = data[11 + sizeof fractionDigits];

    const int cellCount = numDigits % 40;
    const tempest::LEDDisplayCells cells =
        tempest::LayOutDigits(value, fractionDigits, cellCount, (leadingZeros & 1) != 0);
    if (int(cells.chars.size()) != cellCount) std::abort();
    if (cells.separatorAfter < 0 || cells.separatorAfter > cellCount) std::abort();
    const std::string text = tempest::FixedText(value, fractionDigits);
    if (std::count(text.begin(), text.end(), '.') > 1) std::abort();
    return 0;
}
