#include "widgets/led_display_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tempest {
namespace {

constexpr int kSignificantDigits = 18;

// Extra digits printed beyond the kept ones to decide the rounding; more
// than a 64-bit mantissa can hold, so a printed 5 there is a true half.
constexpr int kGuardDigits = 30;

std::string Printed(const char* format, int precision, long double value) {
    char buffer[128];
    const int length = std::snprintf(buffer, sizeof buffer, format, precision, value);
    return length > 0 && length < int(sizeof buffer) ? std::string(buffer, std::size_t(length)) : std::string();
}

// Adds one unit in the last place of a text of digits and at most one '.'.
void RoundUpLastDigit(std::string& text) {
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        if (*it == '.') continue;
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    text.insert(0, 1, '1');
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
    // Halves round away from zero, as the fixed notation always has, not to even as printf would.
    std::string digits = Printed("%.*Lf", decimals + kGuardDigits, std::fabs(value));
    const bool roundUp = digits[digits.size() - kGuardDigits] >= '5';
    digits.resize(digits.size() - kGuardDigits - (decimals == 0 ? 1 : 0));
    if (roundUp) RoundUpLastDigit(digits);
    // A value that rounds to zero shows no sign.
    return std::signbit(value) && !OnlyZeroDigits(digits) ? "-" + digits : digits;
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
