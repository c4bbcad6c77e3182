#include "socket/line_encoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace cvwire {
namespace {

// Two output characters for every 12-bit value, so that a group of three
// bytes takes two lookups instead of four.
struct PairTable {
    explicit PairTable(const char* table) {
        for (unsigned v = 0; v < 4096; ++v) {
            pairs[v][0] = table[v >> 6];
            pairs[v][1] = table[v & 63];
        }
    }
    char pairs[4096][2];
};

char* EncodeGroups(const unsigned char* in, std::size_t groups, const PairTable& table, char* out) {
    // Six bytes at a time through one 64-bit load while eight bytes are
    // readable; the groups that are left one by one.
    for (; groups >= 3; groups -= 2, in += 6, out += 8) {
        std::uint64_t word;
        std::memcpy(&word, in, 8);
        const std::uint64_t v = __builtin_bswap64(word) >> 16;  // the six bytes, first one highest
        std::memcpy(out, table.pairs[(v >> 36) & 0xFFF], 2);
        std::memcpy(out + 2, table.pairs[(v >> 24) & 0xFFF], 2);
        std::memcpy(out + 4, table.pairs[(v >> 12) & 0xFFF], 2);
        std::memcpy(out + 6, table.pairs[v & 0xFFF], 2);
    }
    for (; groups > 0; --groups, in += 3, out += 4) {
        const unsigned v = (unsigned{in[0]} << 16) | (unsigned{in[1]} << 8) | in[2];
        std::memcpy(out, table.pairs[v >> 12], 2);
        std::memcpy(out + 2, table.pairs[v & 0xFFF], 2);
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
    const PairTable pairs(table);
    while (n > 0) {
        const std::size_t count = std::min(n, kBytesPerLine);
        if (style == LineStyle::Uuencode) *out++ = table[count];
        out = EncodeGroups(in, count / 3, pairs, out);
        out = EncodeTail(in + count / 3 * 3, count % 3, table, style, out);
        *out++ = '\r';
        *out++ = '\n';
        in += count;
        n -= count;
    }
    return static_cast<std::size_t>(out - start);
}

}  // namespace cvwire
