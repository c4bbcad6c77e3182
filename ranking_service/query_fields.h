#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ranking {

// The decoded fields of a query string. The program leaves "&", "=", "%" and
// non-ASCII letters unescaped inside values, so decoding is lenient: a "%" not
// followed by two hex digits stays as it is.
class QueryFields {
public:
    static constexpr std::size_t kMaxFields = 32;

    // Nothing when a key repeats or there are more than kMaxFields fields.
    static std::optional<QueryFields> Parse(std::string_view query);

    const std::string* Find(const std::string& key) const;

private:
    std::map<std::string, std::string> values_;
};

std::string PercentDecode(std::string_view text);

// A 32-bit decimal integer with an optional minus sign, nothing else.
std::optional<std::int32_t> DecimalInt32(const std::string& text);

}  // namespace ranking
