#include "socket/line_decoders.h"

#include <array>

#include "socket/uu_tables.h"

namespace cvwire {
namespace {

// base64Table spread over all 256 byte values; outside "+".."z" is invalid.
constexpr std::array<unsigned char, 256> kBase64Values = [] {
    std::array<unsigned char, 256> values{};
    values.fill(kBase64Invalid);
    for (std::size_t i = 0; i < base64Table.size(); ++i) values[kBase64TableFirst + i] = base64Table[i];
    return values;
}();

unsigned char Base64Value(char c) { return kBase64Values[static_cast<unsigned char>(c)]; }

bool EndsDecodingWhenSkipped(char c) { return c == '\r' || c == '\n' || c == '='; }

// Index of the first character after the leading invalid characters and "=",
// or line.size() when decoding must end there.
std::size_t SkipLeading(std::string_view line, bool& more) {
    std::size_t i = 0;
    while (i < line.size() && (Base64Value(line[i]) == kBase64Invalid || line[i] == '=')) {
        if (EndsDecodingWhenSkipped(line[i])) {
            more = false;
            return line.size();
        }
        ++i;
    }
    return i;
}

}  // namespace

DecodedLine DecodeBase64Line(std::string_view line, unsigned char* out) {
    DecodedLine result{0, true};
    const std::size_t n = line.size();
    if (n <= 2 || line.substr(0, 4) == "====") return result;
    std::size_t i = SkipLeading(line, result.more);
    if (i + 1 >= n) return result;  // nothing left but the last character

    unsigned char* o = out;
    while (i < n) {
        const unsigned a = Base64Value(line[i]);
        if (a == kBase64Invalid) {
            ++i;
            continue;
        }
        if (i + 4 <= n) {
            const unsigned b = Base64Value(line[i + 1]), c = Base64Value(line[i + 2]), d = Base64Value(line[i + 3]);
            if ((a | b | c | d) < 64) {  // the usual case: four alphabet characters
                o[0] = static_cast<unsigned char>((a << 2) | (b >> 4));
                o[1] = static_cast<unsigned char>((b << 4) | (c >> 2));
                o[2] = static_cast<unsigned char>((c << 6) | d);
                o += 3;
                i += 4;
                continue;
            }
        }
        // A group with padding, stray characters or too few characters left.
        if (i + 1 >= n) break;
        const unsigned b = Base64Value(line[i + 1]);
        *o++ = static_cast<unsigned char>((a << 2) | (b >> 4));
        if (i + 2 >= n) break;
        if (line[i + 2] == '=') {
            result.more = false;
            break;
        }
        const unsigned c = Base64Value(line[i + 2]);
        *o++ = static_cast<unsigned char>((b << 4) | (c >> 2));
        if (i + 3 >= n) break;
        if (line[i + 3] == '=') {
            result.more = false;
            break;
        }
        *o++ = static_cast<unsigned char>((c << 6) | Base64Value(line[i + 3]));
        i += 4;
    }
    result.bytes = static_cast<std::size_t>(o - out);
    return result;
}

std::size_t DecodeUuLine(std::string_view line, unsigned char* out) {
    auto at = [&](std::size_t i) { return i < line.size() ? UuValue(line[i]) : 0u; };
    std::size_t left = UuValue(line[0]);
    unsigned char* o = out;
    for (std::size_t i = 1; left > 0; i += 4) {
        const unsigned p = at(i), q = at(i + 1), r = at(i + 2), s = at(i + 3);
        const unsigned char bytes[3] = {static_cast<unsigned char>((p << 2) | (q >> 4)),
                                        static_cast<unsigned char>((q << 4) | (r >> 2)),
                                        static_cast<unsigned char>((r << 6) | s)};
        const std::size_t take = left < 3 ? left : 3;
        for (std::size_t k = 0; k < take; ++k) *o++ = bytes[k];
        left -= take;
    }
    return static_cast<std::size_t>(o - out);
}

}  // namespace cvwire
