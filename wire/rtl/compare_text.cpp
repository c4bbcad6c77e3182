/*
 * Compares texts byte by byte after folding ASCII capitals to lower case, breaks ties by length,
 * and returns -1, 0 or 1.
 */
#include "rtl/compare_text.h"

#include <algorithm>

namespace cvwire {
namespace {

unsigned char FoldCase(char c) {
    auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

int CompareLengths(std::size_t a, std::size_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

int CompareText(std::string_view a, std::string_view b) noexcept {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = FoldCase(a[i]);
        const unsigned char y = FoldCase(b[i]);
        // Example: "abc" against "ABD" folds to 'c' < 'd' and gives -1; "ab" against "abc" falls
        // through to the lengths and gives -1.
        if (x != y) return x < y ? -1 : 1;
    }
    return CompareLengths(a.size(), b.size());
}

bool SameText(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() && CompareText(a, b) == 0;
}

int CompareStr(std::string_view a, std::string_view b) noexcept {
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace cvwire
