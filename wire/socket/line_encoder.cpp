#include "socket/line_encoder.h"

#include <algorithm>

namespace cvwire {
namespace {

char* EncodeGroups(const unsigned char* in, std::size_t groups, const char* table, char* out) {
    for (std::size_t g = 0; g < groups; ++g, in += 3, out += 4) {
        const unsigned b0 = in[0], b1 = in[1], b2 = in[2];
        out[0] = table[b0 >> 2];
        out[1] = table[((b0 << 4) & 63) | (b1 >> 4)];
        out[2] = table[((b1 << 2) & 63) | (b2 >> 6)];
        out[3] = table[b2 & 63];
    }
    return out;
}

char* EncodeTail(const unsigned char* in, std::size_t n, const char* table, LineStyle style, char* out) {
    const bool padded = style == LineStyle::Base64;
    if (n == 1) {
        *out++ = table[in[0] >> 2];
        *out++ = table[(in[0] << 4) & 48];
        if (padded) {
            *out++ = '=';
            *out++ = '=';
        }
    } else if (n == 2) {
        *out++ = table[in[0] >> 2];
        *out++ = table[((in[0] << 4) & 48) | (in[1] >> 4)];
        *out++ = table[(in[1] << 2) & 60];
        if (padded) *out++ = '=';
    }
    return out;
}

}  // namespace

std::size_t EncodeLines(const unsigned char* in, std::size_t n, const char* table, LineStyle style, char* out) {
    char* const start = out;
    while (n > 0) {
        const std::size_t count = std::min(n, kBytesPerLine);
        if (style == LineStyle::Uuencode) *out++ = table[count];
        out = EncodeGroups(in, count / 3, table, out);
        out = EncodeTail(in + count / 3 * 3, count % 3, table, style, out);
        *out++ = '\r';
        *out++ = '\n';
        in += count;
        n -= count;
    }
    return static_cast<std::size_t>(out - start);
}

}  // namespace cvwire
