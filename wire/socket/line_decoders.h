#pragma once

#include <cstddef>
#include <string_view>

namespace cvwire {

// The most bytes one line of length n can decode to.
constexpr std::size_t MaxDecodedBytes(std::size_t lineLength) { return (lineLength / 4 + 1) * 3; }

struct DecodedLine {
    std::size_t bytes;  // written to out
    bool more;          // false: decoding ends after this line
};

// One line of Base64 text (without its line end). Skips short lines and
// "====" lines and characters that are not Base64; ends decoding at the first
// "=" padding or when the leading skipped characters hold a CR, LF or "=".
DecodedLine DecodeBase64Line(std::string_view line, unsigned char* out);

// One uuencoded data line whose length character is not zero. Characters
// missing at the end of the line (trailing blanks that a mailer stripped)
// count as zero, so the line yields the bytes its length character promises.
std::size_t DecodeUuLine(std::string_view line, unsigned char* out);

}  // namespace cvwire
