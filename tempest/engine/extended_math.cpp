/*
 * Helpers for extended-precision arithmetic: a floating-point exception check, a power function, a
 * truncation to a 32-bit score and a locale-free decimal text.
 */
#include "engine/extended_math.h"

#include <cfenv>
#include <charconv>
#include <cmath>

namespace tempest {

// Clearing every flag at construction means that only work done after the check was created can
// make ThrowOnError throw.
FloatingPointCheck::FloatingPointCheck() { std::feclearexcept(FE_ALL_EXCEPT); }

void FloatingPointCheck::ThrowOnError() const {
    if (std::fetestexcept(FE_INVALID)) throw Error("Ungültige Gleitkommaoperation");
    if (std::fetestexcept(FE_DIVBYZERO)) throw Error("Gleitkommadivision durch Null");
    if (std::fetestexcept(FE_OVERFLOW)) throw Error("Gleitkommaüberlauf");
}

long double Power(long double base, long double exponent) {
    // The zero exponent is tested first, so Power(0, 0) gives 1.
    if (exponent == 0.0L) return 1.0L;
    if (base == 0.0L && exponent > 0.0L) return 0.0L;
    if (exponent == 2.0L) return base * base;
    // A negative base makes the logarithm raise invalid operation, which a surrounding
    // FloatingPointCheck reports.
    return std::exp(exponent * std::log(base));
}

std::int32_t TruncToInt32(long double value) {
    return std::int32_t(std::uint32_t(std::uint64_t(std::int64_t(value))));
}

std::string FormatGeneral(long double value, char decimalSeparator) {
    char text[64];
    auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    // If the conversion fails, the result is an empty string.
    std::string result(text, error == std::errc() ? end : text);
    for (char& c : result) {
        if (c == '.') c = decimalSeparator;
    }
    return result;
}

}  // namespace tempest
