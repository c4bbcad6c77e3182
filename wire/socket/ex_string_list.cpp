/*
 * Finds, reads and sets "Name: value" items of the inherited string list. Lookups match names
 * ignoring case, by linear scan or by binary search when the list is sorted.
 */
#include "socket/ex_string_list.h"

#include "rtl/compare_text.h"

namespace cvwire {
namespace {

// The text before the first colon, or the whole item when it has none.
std::string_view NameOf(std::string_view item) { return item.substr(0, item.find(':')); }

}  // namespace

TExStringList::~TExStringList() = default;

int TExStringList::IndexOfName(std::string_view name) const {
    return Sorted() ? IndexOfNameSorted(name) : IndexOfNameUnsorted(name);
}

int TExStringList::IndexOfNameUnsorted(std::string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& item = Strings(i);
        // Items without a colon are skipped, so "Host" alone never matches the name Host.
        if (item.find(':') != std::string::npos && SameText(NameOf(item), name)) return i;
    }
    return -1;
}

// Binary search on the names. It assumes the sorted order agrees with CompareText on names.
int TExStringList::IndexOfNameSorted(std::string_view name) const {
    int low = 0;
    int high = Count() - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int c = CompareText(NameOf(Strings(middle)), name);
        if (c == 0) return middle;
        if (c < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

std::string TExStringList::GetValue(std::string_view name) const {
    const int index = IndexOfName(name);
    if (index < 0) return {};
    const std::string& item = Strings(index);
    // The found name is as long as the argument when it matches ignoring case. For example, Host
    // finds "Host: a": start is 5, item[5] is a blank, so the value is "a".
    std::size_t start = name.size() + 1;  // past the name and its colon
    // "Host:" with nothing after it gives an empty value.
    if (start >= item.size()) return {};
    if (item[start] == ' ') ++start;
    return item.substr(start);
}

void TExStringList::SetValue(std::string_view name, std::string_view value) {
    int index = IndexOfName(name);
    if (value.empty()) {
        if (index >= 0) Delete(index);
        return;
    }
    // A missing name is appended as an empty item and then replaced, so it ends up at the end of
    // the list.
    if (index < 0) index = Add(std::string());
    SetStrings(index, std::string(name) + ": " + std::string(value));
}

}  // namespace cvwire
