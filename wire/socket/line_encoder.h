#pragma once

#include <cstddef>

namespace cvwire {

// Input bytes per encoded line, in both methods.
inline constexpr std::size_t kBytesPerLine = 45;
// The longest line: a length character, 60 characters, CR LF.
inline constexpr std::size_t kMaxEncodedLine = 1 + 60 + 2;

enum class LineStyle {
    Base64,    // padded with "=", no length character
    Uuencode,  // a length character first, no padding
};

// Encodes n bytes as lines of 45 bytes (the last one shorter), each ending in
// CR LF, with the 64-character table. out needs room for
// ceil(n / 45) * kMaxEncodedLine characters. Returns the characters written.
std::size_t EncodeLines(const unsigned char* in, std::size_t n, const char* table, LineStyle style, char* out);

}  // namespace cvwire
