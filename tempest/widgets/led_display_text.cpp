#include "widgets/led_display_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tempest {
namespace {

constexpr int kSignificantDigits = 18;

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

}  // namespace

std::string FixedText(long double value, int fractionDigits) {
    if (!std::isfinite(value)) return {};
    // A negative count would otherwise mean six decimals to printf.
    const std::size_t decimals = std::size_t(std::clamp(fractionDigits, 0, kSignificantDigits));
    // Two roundings, as the fixed notation has always done them: first the
    // value to 18 significant digits (exactly, ties to even), ...
    const std::string scientific = Printed("%.*Le", kSignificantDigits - 1, std::fabs(value));
    const std::size_t e = scientific.find('e');
    if (e == std::string::npos) return {};
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    if (exponent >= kSignificantDigits) return Printed("%.*LE", kSignificantDigits - 1, value);
    const std::string digits = scientific.substr(0, 1) + scientific.substr(2, e - 2);
    std::string integer = "0", fraction;
    if (exponent >= 0) {
        integer = digits.substr(0, std::size_t(exponent) + 1);
        fraction = digits.substr(std::size_t(exponent) + 1);
    } else {
        fraction = std::string(std::size_t(-exponent - 1), '0') + digits;
    }
    // ... then those digits to the decimals shown, halves away from zero.
    const bool roundUp = fraction.size() > decimals && fraction[decimals] >= '5';
    fraction.resize(decimals, '0');
    std::string text = decimals > 0 ? integer + "." + fraction : integer;
    if (roundUp) RoundUpLastDigit(text);
    // The sign follows the value, also when the digits shown are all zeros.
    return value < 0 ? "-" + text : text;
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
