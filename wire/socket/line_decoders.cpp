/*
 * Decodes single lines of Base64 or uuencoded text into a buffer the caller supplies. Base64
 * characters go through a 256-entry lookup built at compile time from base64Table, so one lookup
 * both decodes a character and flags it as invalid. DecodeBase64Line lets SkipLeading drop the
 * junk ahead of the data, decodes whole four-character groups on a fast path, and falls back to
 * one character at a time for padding, stray characters and short tails, reporting through
 * DecodedLine whether decoding goes on. DecodeUuLine takes the byte count from the line's first
 * character and pads a short line with blanks before decoding whole groups.
 */
#include "socket/line_decoders.h"

#include <array>
#include <cstring>

#include "socket/uu_tables.h"

namespace cvwire {
namespace {

// base64Table spread over all 256 byte values; outside "+".."z" is invalid.
constexpr std::array<unsigned char, 256> kBase64Values = [] {
    std::array<unsigned char, 256> values{};
    values.fill(kBase64Invalid);
    // The table's entries land from kBase64TableFirst on; every other slot keeps kBase64Invalid
    // from the fill above.
    for (std::size_t i = 0; i < base64Table.size(); ++i) values[kBase64TableFirst + i] = base64Table[i];
    return values;
}();

unsigned char Base64Value(char c) { return kBase64Values[static_cast<unsigned char>(c)]; }

bool EndsDecodingWhenSkipped(char c) { return c == '\r' || c == '\n' || c == '='; }

// Index of the first character after the leading invalid characters and "=",
// or line.size() when decoding must end there.
std::size_t SkipLeading(std::string_view line, bool& more) {
    std::size_t i = 0;
    // A character counts as skippable when it is outside the alphabet or is "=".
    while (i < line.size() && (Base64Value(line[i]) == kBase64Invalid || line[i] == '=')) {
        // A line end or "=" ahead of any data ends decoding: returning line.size() leaves the
        // caller's loop nothing to do.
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
    // A line of two characters or fewer yields no bytes but leaves more true, so decoding carries
    // on past it.
    if (n <= 2 || line.substr(0, 4) == "====") return result;
    std::size_t i = SkipLeading(line, result.more);
    // A single remaining character holds only six bits, too few for a byte.
    if (i + 1 >= n) return result;  // nothing left but the last character

    unsigned char* o = out;
    while (i < n) {
        const unsigned a = Base64Value(line[i]);
        // Stray characters inside the data are dropped one by one, and the next group starts at
        // the next alphabet character.
        if (a == kBase64Invalid) {
            ++i;
            continue;
        }
        if (i + 4 <= n) {
            const unsigned b = Base64Value(line[i + 1]), c = Base64Value(line[i + 2]), d = Base64Value(line[i + 3]);
            // The OR stays below 64 only when each of the four values does. Example: values 19,
            // 22, 5, 46 give (76|1)=77, (352 truncated to 96)|1=97 and (320 truncated to
            // 64)|46=110.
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
        // "=" in the third place ends decoding after one byte.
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

// line must hold at least its length character, which is read without a check.
std::size_t DecodeUuLine(std::string_view line, unsigned char* out) {
    const std::size_t count = UuValue(line[0]);
    // Rounded up to whole groups: a count of 45 needs 15 groups (61 characters), a count of 4
    // needs 2 groups (9 characters).
    const std::size_t groups = (count + 2) / 3;
    // Characters missing at the end of a line count as zero: pad a short line.
    std::array<char, 1 + 21 * 4> padded;
    // Only a line shorter than its groups need is copied; a long enough one is read in place.
    if (line.size() < 1 + groups * 4) {
        padded.fill(' ');
        line.copy(padded.data(), line.size());
        line = std::string_view(padded.data(), padded.size());
    }
    // Whole groups decode here and only count bytes are copied out, so out needs room for count
    // bytes alone.
    unsigned char bytes[21 * 3];
    for (std::size_t g = 0; g < groups; ++g) {
        const char* at = line.data() + 1 + g * 4;
        const unsigned p = UuValue(at[0]), q = UuValue(at[1]), r = UuValue(at[2]), s = UuValue(at[3]);
        bytes[g * 3] = static_cast<unsigned char>((p << 2) | (q >> 4));
        bytes[g * 3 + 1] = static_cast<unsigned char>((q << 4) | (r >> 2));
        bytes[g * 3 + 2] = static_cast<unsigned char>((r << 6) | s);
    }
    std::memcpy(out, bytes, count);
    return count;
}

}  // namespace cvwire
