/*
 * Doubles leading dots for the data phase, and on receipt undoes one doubling or spots the "."
 * line that ends an answer.
 */
#include "mail/dot_transparency.h"

namespace cvwire {

std::string DotStuffLine(std::string_view line) {
    std::string out;
    AppendDotStuffed(out, line);
    return out;
}

void AppendDotStuffed(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size());
    // lineStart begins true, so a "." opening text is doubled too, and it turns true again after
    // each LF: "a\n.b" becomes "a\n..b".
    bool lineStart = true;
    for (const char c : text) {
        if (lineStart && c == '.') out += '.';
        out += c;
        lineStart = c == '\n';
    }
}

// Only a ".." start loses a dot; "." alone or ".x" comes back unchanged.
std::string_view DotUnstuffLine(std::string_view line) {
    return line.starts_with("..") ? line.substr(1) : line;
}

bool IsTerminatorLine(std::string_view line) {
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line == ".";
}

}  // namespace cvwire
