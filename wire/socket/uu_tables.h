#pragma once

#include <array>

namespace cvwire {

// Base64 alphabet (RFC 2045).
inline constexpr char MimeTable[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// uuencode alphabet: the grave accent for 0, then "!" to "_" for 1 to 63.
inline constexpr char UUTABLE[] = "`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_";

inline constexpr unsigned char kBase64Pad = 64;
inline constexpr unsigned char kBase64Invalid = 127;
inline constexpr char kBase64TableFirst = '+';
inline constexpr char kBase64TableLast = 'z';

// Base64 decoding table for "+" to "z": the value of each alphabet character,
// 64 for "=", 127 for every other character of that range.
inline constexpr std::array<unsigned char, kBase64TableLast - kBase64TableFirst + 1> base64Table = [] {
    std::array<unsigned char, kBase64TableLast - kBase64TableFirst + 1> table{};
    table.fill(kBase64Invalid);
    for (unsigned char v = 0; v < 64; ++v) table[static_cast<unsigned char>(MimeTable[v]) - kBase64TableFirst] = v;
    table['=' - kBase64TableFirst] = kBase64Pad;
    return table;
}();

// Value of a uuencoded character: (c - 32) and 63, so the blank and the grave
// accent both mean 0.
constexpr unsigned char UuValue(char c) { return static_cast<unsigned char>((static_cast<unsigned char>(c) - 32) & 63); }

}  // namespace cvwire
