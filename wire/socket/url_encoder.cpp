/*
 * Form-encodes and decodes text. Encode and Decode do the conversion, and HexByte reads the two
 * characters after "%" and throws on bad ones. Guarded turns a caught exception into an OnError
 * report and returns the input unchanged.
 */
#include "socket/url_encoder.h"

#include <exception>

#include "rtl/exception.h"

namespace cvwire {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The two characters after a "%" as a byte, the way an integer conversion of
// a hexadecimal literal would read them.
char HexByte(std::string_view digits) {
    const int high = digits.size() == 2 ? HexValue(digits[0]) : -1;
    const int low = digits.size() == 2 ? HexValue(digits[1]) : -1;
    if (high < 0 || low < 0) throw Exception("'$" + std::string(digits) + "' is not a valid integer value");
    return static_cast<char>(high * 16 + low);
}

std::string Encode(std::string_view text) {
    std::string out;
    // Three output bytes per input byte is the most any character can take.
    out.reserve(text.size() * 3);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            out += '+';
        } else if (IsAsciiAlnum(c)) {
            out += ch;
        } else {
            out += '%';
            // High nibble, then low nibble: "/" (0x2F) becomes "%2F".
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
        }
    }
    return out;
}

std::string Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // substr keeps at most the characters that are left, so a "%" near the end gives fewer
            // than two digits and HexByte throws. For example, "a%2Bb+c" decodes to "a+b c".
            out += HexByte(text.substr(i + 1, 2));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

TCVURL::TCVURL(TComponent* owner) : TComponent(owner) {}

TCVURL::~TCVURL() = default;

template <typename Convert>
std::string TCVURL::Guarded(std::string_view text, const char* operation, Convert convert) {
    try {
        return convert(text);
    } catch (const std::exception& e) {
        if (OnError) OnError(this, operation, e.what());
        return std::string(text);
    }
}

// Any length is converted; a 16-bit character counter would silently cut
// longer input short.
std::string TCVURL::URLEncode(std::string_view text) { return Guarded(text, "Fehler beim Codieren", Encode); }

std::string TCVURL::URLDecode(std::string_view text) { return Guarded(text, "Fehler beim Decodieren", Decode); }

}  // namespace cvwire
