#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tempest::history {

// One parsed JSON value. An array's elements and an object's member values
// are `items`; an object's member names are `names`, in the same order.
struct JsonValue {
    enum class Kind { null, boolean, number, string, array, object };
    Kind kind = Kind::null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<std::string> names;
    std::vector<JsonValue> items;

    // The first member of that name; null when absent or not an object.
    const JsonValue* Member(std::string_view name) const;
};

// Deeper nesting is refused, so a hostile line cannot exhaust the stack.
inline constexpr int kMaxJsonDepth = 32;

// Exactly one JSON value (RFC 8259), blanks around it allowed; nothing for
// anything else, including numbers outside the range of double.
std::optional<JsonValue> ParseJson(std::string_view text);

}  // namespace tempest::history
