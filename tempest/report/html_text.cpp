/*
 * Formats with std::to_chars in fixed notation, which ignores the locale, then swaps the point for
 * a comma: 3.5 with 2 decimals gives 3,50.
 */
#include "report/html_text.h"

#include <charconv>

namespace tempest::report {

std::string GermanFixed(double value, int decimals) {
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    std::string text(digits, result.ptr);
    for (char& c : text) {
        if (c == '.') c = ',';
    }
    return text;
}

}  // namespace tempest::report
