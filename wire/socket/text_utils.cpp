/*
 * Small text helpers: finding a field or a separator by its count, and writing one line ending in
 * CR LF.
 */
#include "socket/text_utils.h"

#include "rtl/stream.h"

namespace cvwire {

std::string NthWord(std::string_view s, char c, int n) {
    std::string word;
    if (n < 1) return word;
    int separators = 0;
    for (char ch : s) {
        if (ch == c) {
            // Characters are kept only while exactly n-1 separators have passed, so "a,,b" with
            // ',' and n of 3 gives "b".
            if (++separators == n) break;
        } else if (separators == n - 1) {
            word += ch;
        }
    }
    return word;
}

int NthPos(std::string_view s, char c, int n) {
    int seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == c && ++seen == n) return static_cast<int>(i) + 1;
    return static_cast<int>(s.size()) + 1;
}

void StreamLn(TStream& stream, std::string_view s) {
    std::string line;
    line.reserve(s.size() + 2);
    line.append(s);
    line.append("\r\n");
    stream.WriteBuffer(line.data(), line.size());
}

}  // namespace cvwire
