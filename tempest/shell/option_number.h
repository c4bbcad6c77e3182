#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace tempest {

// A command-line option's whole text as a number from `lowest` to `highest`.
inline std::optional<int> OptionNumber(std::string_view text, int lowest, int highest) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || number < lowest ||
        number > highest) {
        return std::nullopt;
    }
    return number;
}

}  // namespace tempest
