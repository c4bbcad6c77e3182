/*
 * Parses one JSON text into a JsonValue tree with a recursive-descent Parser that walks a
 * string_view by the index at_. Value looks at the next character and hands off to Object, Array,
 * String, Word or Number. Each of these consumes exactly its own text and returns false at the
 * first mistake, so any failure makes ParseJson return nothing. The nesting depth is passed down
 * and checked against kMaxJsonDepth, and Document requires that only blanks follow the top value.
 */
#include "history/json_value.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace tempest::history {

// A linear scan that relies on names[i] pairing with items[i]; when a name appears twice, the
// earlier member wins.
const JsonValue* JsonValue::Member(std::string_view name) const {
    if (kind != Kind::object) return nullptr;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return &items[i];
    }
    return nullptr;
}

namespace {

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::optional<JsonValue> Document() {
        JsonValue value;
        // Example: in "1 2" the 1 parses and at_ stops before the 2, so the size check below
        // refuses the text.
        if (!Value(value, 0)) return std::nullopt;
        SkipBlanks();
        if (at_ != text_.size()) return std::nullopt;
        return value;
    }

private:
    bool Value(JsonValue& value, int depth) {
        // The top value has depth 0 and each container adds one for its members, so a value nested
        // deeper than kMaxJsonDepth fails before any further recursion.
        if (depth > kMaxJsonDepth) return false;
        SkipBlanks();
        if (at_ >= text_.size()) return false;
        switch (text_[at_]) {
            case '{': return Object(value, depth);
            case '[': return Array(value, depth);
            case '"': value.kind = JsonValue::Kind::string; return String(value.text);
            case 't':
                value.kind = JsonValue::Kind::boolean;
                value.boolean = true;
                return Word("true");
            case 'f': value.kind = JsonValue::Kind::boolean; return Word("false");
            // kind keeps its default, null.
            case 'n': return Word("null");
            // Any other character goes to Number, which refuses it; for example "[1,]" fails
            // because the element after the comma starts with ']'.
            default: value.kind = JsonValue::Kind::number; return Number(value.number);
        }
    }

    bool Object(JsonValue& value, int depth) {
        value.kind = JsonValue::Kind::object;
        // at_ still points at the opening bracket when Value dispatches, so each container skips
        // it here.
        ++at_;
        if (Take('}')) return true;
        do {
            SkipBlanks();
            std::string name;
            // A member must start with a quoted name followed by a colon; blanks are allowed
            // before either one.
            if (at_ >= text_.size() || text_[at_] != '"' || !String(name) || !Take(':')) return false;
            value.names.push_back(std::move(name));
            // emplace_back adds the slot first and the value is parsed into it in place, so names
            // and items always grow together.
            if (!Value(value.items.emplace_back(), depth + 1)) return false;
        } while (Take(','));
        return Take('}');
    }

    bool Array(JsonValue& value, int depth) {
        value.kind = JsonValue::Kind::array;
        ++at_;
        if (Take(']')) return true;
        do {
            if (!Value(value.items.emplace_back(), depth + 1)) return false;
        } while (Take(','));
        return Take(']');
    }

    bool String(std::string& out) {
        ++at_;  // the opening quote
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            // Raw control characters below 0x20 must be escaped inside a JSON string.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) return false;
            switch (text_[at_++]) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u':
                    if (!Unicode(out)) return false;
                    break;
                default: return false;
            }
        }
        // Reaching the end of the text before a closing quote means the string is unterminated.
        return false;
    }

    // After "\u": one code point, a surrogate pair taken together; a lone
    // surrogate is refused rather than written as invalid UTF-8.
    bool Unicode(std::string& out) {
        std::uint32_t code = 0;
        if (!Hex4(code)) return false;
        // A low surrogate with no high surrogate before it.
        if (code >= 0xDC00 && code <= 0xDFFF) return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            std::uint32_t low = 0;
            if (text_.substr(at_, 2) != "\\u") return false;
            at_ += 2;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        // The byte count depends on the size of the code point: for example, 0xE9 is below 0x800
        // and becomes 0xC3 0xA9.
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
        return true;
    }

    bool Hex4(std::uint32_t& code) {
        // at_ never passes text_.size(), so this subtraction cannot wrap.
        if (text_.size() - at_ < 4) return false;
        const auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16);
        // The end check demands four hex digits; "12g4" stops early and is refused.
        if (error != std::errc() || end != text_.data() + at_ + 4) return false;
        at_ += 4;
        return true;
    }

    // The JSON grammar first (from_chars alone would take "inf", "1." or "+1").
    bool Number(double& number) {
        const std::size_t start = at_;
        Here('-');
        const std::size_t integer = at_;
        const std::size_t digits = Digits();
        // Example: "01" has two digits starting with '0' and is refused, while "0" and "-0" pass;
        // "-" alone has no digits.
        if (digits == 0 || (digits > 1 && text_[integer] == '0')) return false;
        // A fraction needs at least one digit after the point, so "1." fails.
        if (Here('.') && Digits() == 0) return false;
        if (Here('e') || Here('E')) {
            // The exponent sign is optional: "1e5", "1e+5" and "1e-5" all pass, but "1e" fails.
            if (!Here('+')) Here('-');
            if (Digits() == 0) return false;
        }
        const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at_, number);
        // from_chars converts the same span, minus sign included; "1e400" overflows double and is
        // refused through the error code or isfinite.
        return error == std::errc() && end == text_.data() + at_ && std::isfinite(number);
    }

    // Takes c when it comes next, without skipping blanks.
    bool Here(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    std::size_t Digits() {
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        return at_ - start;
    }

    bool Word(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    bool Take(char c) {
        SkipBlanks();
        return Here(c);
    }

    // Only these four JSON blank characters are skipped; a form feed, for example, is not.
    void SkipBlanks() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<JsonValue> ParseJson(std::string_view text) { return Parser(text).Document(); }

}  // namespace tempest::history
