/*
 * Writes text and doubles as JSON literals straight into a new string.
 */
#include "sysinfo/json_text.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace tempest::sysinfo {

std::string JsonString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': quoted += "\\\""; break;
            case '\\': quoted += "\\\\"; break;
            case '\n': quoted += "\\n"; break;
            case '\r': quoted += "\\r"; break;
            case '\t': quoted += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    std::array<char, 8> escape{};
                    std::snprintf(escape.data(), escape.size(), "\\u%04x", static_cast<unsigned>(c));
                    quoted += escape.data();
                } else {
                    quoted += c;
                }
        }
    }
    quoted += '"';
    return quoted;
}

std::string JsonNumber(double value) {
    std::array<char, 32> digits{};
    // to_chars without a format gives the shortest round-trip form and ignores the locale; no
    // double needs more than 24 characters, so 32 always suffice.
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    return std::string(digits.data(), result.ptr);
}

}  // namespace tempest::sysinfo
