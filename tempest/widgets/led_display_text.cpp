#include "widgets/led_display_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tempest {
namespace {

constexpr int kSignificantDigits = 18;

std::string Printed(const char* format, int precision, long double value) {
    char buffer[128];
    const int length = std::snprintf(buffer, sizeof buffer, format, precision, value);
    return length > 0 && length < int(sizeof buffer) ? std::string(buffer, std::size_t(length)) : std::string();
}

bool OnlyZeroDigits(const std::string& text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return c >= '1' && c <= '9'; });
}

}  // namespace

std::string FixedText(long double value, int fractionDigits) {
    if (!std::isfinite(value)) return {};
    // A negative count would make printf fall back to six decimals.
    const int decimals = std::clamp(fractionDigits, 0, kSignificantDigits);
    if (std::fabs(value) >= 1e18L) return Printed("%.*LE", kSignificantDigits - 1, value);
    std::string text = Printed("%.*Lf", decimals, value);
    // A value that rounds to zero shows no sign.
    if (!text.empty() && text[0] == '-' && OnlyZeroDigits(text)) text.erase(0, 1);
    return text;
}

LEDDisplayCells LayOutDigits(long double value, int fractionDigits, int numDigits, bool leadingZeros) {
    std::string text = FixedText(value, fractionDigits);
    int separator = 0;  // 1-based position in text
    if (const auto dot = text.find('.'); dot != std::string::npos) {
        separator = int(dot) + 1;
        text.erase(dot, 1);
    }
    if (int(text.size()) < numDigits) {
        const int padding = numDigits - int(text.size());
        text.insert(0, std::size_t(padding), '0');
        if (separator > 0) separator += padding;
    }

    LEDDisplayCells cells;
    bool drawn = false;
    for (int k = 1; k <= numDigits; ++k) {
        const char c = text[std::size_t(k - 1)];
        if (!leadingZeros && !drawn && c == '0') {
            cells.chars += ' ';
        } else {
            cells.chars += c;
            drawn = true;
        }
        if (separator == k + 1) cells.separatorAfter = k;
    }
    return cells;
}

}  // namespace tempest
