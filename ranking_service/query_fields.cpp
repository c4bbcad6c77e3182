/*
 * Decodes form-style query strings. Parse splits the text at '&' and each pair at its first '='.
 * It percent-decodes key and value and refuses the whole query on a repeated key or on more than
 * kMaxFields non-empty pairs. Find then looks up the decoded values.
 */
#include "ranking_service/query_fields.h"

#include <charconv>

namespace ranking {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string PercentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Needs two characters after '%': "a%4" keeps its "%4" as it is.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            // Example: "%41" gives 4 * 16 + 1 = 65, which is 'A'.
            decoded += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else if (text[i] == '+') {
            decoded += ' ';
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::optional<std::int32_t> DecimalInt32(const std::string& text) {
    std::int32_t value = 0;
    const char* last = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), last, value);
    // from_chars accepts neither '+' nor spaces. Trailing text ("12a") or a value outside the
    // int32 range gives nothing.
    if (text.empty() || error != std::errc{} || stop != last) return std::nullopt;
    return value;
}

std::optional<QueryFields> QueryFields::Parse(std::string_view query) {
    QueryFields fields;
    std::size_t count = 0;
    while (!query.empty()) {
        const auto end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
        // Empty pairs from "&&" or a trailing '&' are skipped and not counted.
        if (pair.empty()) continue;
        // The 33rd field refuses the whole query.
        if (++count > kMaxFields) return std::nullopt;
        const auto equals = pair.find('=');
        std::string key = PercentDecode(pair.substr(0, equals));
        // A pair without '=' gets an empty value. Keys are compared after decoding, so "a" and
        // "%61" count as the same key.
        std::string value = equals == std::string_view::npos ? std::string() : PercentDecode(pair.substr(equals + 1));
        if (!fields.values_.emplace(std::move(key), std::move(value)).second) return std::nullopt;
    }
    return fields;
}

const std::string* QueryFields::Find(const std::string& key) const {
    const auto found = values_.find(key);
    // The pointer points into values_ and is valid as long as this QueryFields lives unchanged.
    return found == values_.end() ? nullptr : &found->second;
}

}  // namespace ranking
