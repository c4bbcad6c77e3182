/*
 * Converts text to 32- or 64-bit integers with one shared parser. The parser builds an unsigned
 * magnitude and refuses overflow one digit at a time. The negative limit is one larger, so each
 * type's minimum still parses. StrToIntDef returns a fallback value where the parser would throw
 * EConvertError.
 */
#include "rtl/convert.h"

#include <limits>

namespace cvwire {

EConvertError::~EConvertError() = default;

namespace {

[[noreturn]] void Fail(const std::string& text) {
    throw EConvertError("'" + text + "' is not a valid integer value");
}

int DigitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    // A hex letter reads as 10 to 15, so in base 10 it fails this check and "1a" is refused.
    return v < base ? v : -1;
}

// Accumulates the magnitude in unsigned 64 bits; limit is the largest magnitude allowed.
std::int64_t Parse(const std::string& text, std::uint64_t positiveLimit) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Catches empty text, a lone sign and a bare prefix such as "0x" or "-$".
    if (i == text.size()) Fail(text);
    const std::uint64_t limit = negative ? positiveLimit + 1 : positiveLimit;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0) Fail(text);
        // Fails before the product can exceed the limit. For 32 bits, "2147483648" stops because
        // 214748364 > (2147483647 - 8) / 10. With "-2147483648" the limit is 2147483648, so it
        // passes.
        if (value > (limit - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base)) Fail(text);
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    if (!negative) return static_cast<std::int64_t>(value);
    // -limit, computed without overflowing the signed type.
    return value == 0 ? 0 : -static_cast<std::int64_t>(value - 1) - 1;
}

}  // namespace

std::int32_t StrToInt(const std::string& text) {
    return static_cast<std::int32_t>(Parse(text, std::numeric_limits<std::int32_t>::max()));
}

std::int64_t StrToInt64(const std::string& text) {
    return Parse(text, std::numeric_limits<std::int64_t>::max());
}

std::int32_t StrToIntDef(const std::string& text, std::int32_t fallback) {
    try {
        return StrToInt(text);
    } catch (const EConvertError&) {
        return fallback;
    }
}

}  // namespace cvwire
