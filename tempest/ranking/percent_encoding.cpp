/*
 * Builds a percent-encoded copy of a string byte by byte, keeping only the unreserved characters
 * as they are.
 */
#include "ranking/percent_encoding.h"

namespace tempest {

std::string PercentEncode(const std::string& value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // Room for the worst case, where every byte becomes three characters.
    encoded.reserve(value.size() * 3);
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (unreserved) {
            encoded += c;
        } else {
            encoded += '%';
            // High nibble first, then the low one: a blank (0x20) becomes "%20", and UTF-8 "é"
            // becomes "%C3%A9".
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 15];
        }
    }
    return encoded;
}

}  // namespace tempest
