/*
 * Small checks and clean-ups of header values and text lines: refusing line breaks in values bound
 * for a header or command, trimming, case-blind search, and splitting lines that hold line breaks.
 */
#include "mail/mail_header_values.h"

#include <algorithm>

#include "rtl/exception.h"

namespace cvwire {

void RefuseHeaderLineBreaks(std::string_view value) {
    if (value.find_first_of("\r\n") != std::string_view::npos) throw Exception(kInvalidHeaderCharText);
}

void RefuseHeaderLineBreaks(const TStringList& values) {
    for (int i = 0; i < values.Count(); ++i) RefuseHeaderLineBreaks(values[i]);
}

std::string TrimBlanks(std::string_view text) {
    // Every byte up to and including the space counts as blank, so tabs and CR are trimmed too;
    // bytes above 127 stay.
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

bool ContainsText(std::string_view text, std::string_view part) {
    // Only A to Z are folded, so other letters must match exactly; an empty part matches any
    // non-empty text, since std::search then returns text.begin().
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [&lower](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

TStringList SplitEmbeddedLineBreaks(const TStringList& lines) {
    TStringList out;
    for (int i = 0; i < lines.Count(); ++i) {
        if (lines[i].find_first_of("\r\n") == std::string::npos) {
            out.Add(lines[i]);
            continue;
        }
        // Only lines holding CR or LF go through SetText; the parts it gives are added in order.
        TStringList parts;
        parts.SetText(lines[i]);
        out.AddStrings(parts);
    }
    return out;
}

}  // namespace cvwire
