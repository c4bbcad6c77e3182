/*
 * std::to_chars ignores the locale, and the '.' it writes is then swapped for the requested
 * separator: 3.14159 with 2 decimals and ',' gives "3,14".
 */
#include "shell/fixed_text.h"

#include <charconv>

namespace tempest {

std::string FixedText(double value, int decimals, char separator) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::string fixed(text, result.ptr);
    for (char& c : fixed) {
        if (c == '.') c = separator;
    }
    return fixed;
}

}  // namespace tempest
