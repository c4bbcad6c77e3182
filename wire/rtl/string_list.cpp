/*
 * Implements TStringList over a vector of strings, with order and equality decided by
 * CompareStrings, with or without case. A sorted list keeps its items in that order: Add places
 * each new item through the binary search Find, and switching Sorted on or changing case
 * sensitivity re-sorts with a stable sort, so equal items keep their relative order. Text joins
 * items with CR LF, SetText splits on any line end, and the stream methods write and read that
 * text.
 */
#include "rtl/string_list.h"

#include <algorithm>
#include <utility>

#include "rtl/compare_text.h"
#include "rtl/exception.h"
#include "rtl/stream.h"

namespace cvwire {

TStringList::~TStringList() = default;

// limit is inclusive: Count()-1 for reading, replacing or deleting an item, and Count() for
// Insert, which may append at the end.
void TStringList::CheckIndex(int index, int limit) const {
    if (index < 0 || index > limit)
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

const std::string& TStringList::Strings(int index) const {
    CheckIndex(index, Count() - 1);
    return items_[static_cast<std::size_t>(index)];
}

void TStringList::SetStrings(int index, std::string value) {
    if (sorted_) throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(index, Count() - 1);
    items_[static_cast<std::size_t>(index)] = std::move(value);
}

// On a sorted list Find gives the first position not below value, so with dupAccept a duplicate
// goes before the equal items, and dupIgnore returns the existing item's index without adding.
int TStringList::Add(std::string value) {
    if (!sorted_) {
        items_.push_back(std::move(value));
        return Count() - 1;
    }
    int index = 0;
    if (Find(value, index)) {
        if (duplicates_ == TDuplicates::dupIgnore) return index;
        if (duplicates_ == TDuplicates::dupError)
            throw EStringListError("String list does not allow duplicates");
    }
    items_.insert(items_.begin() + index, std::move(value));
    return index;
}

void TStringList::AddStrings(const TStringList& other) {
    for (const std::string& item : other.items_) Add(item);
}

void TStringList::Insert(int index, std::string value) {
    if (sorted_) throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(index, Count());
    items_.insert(items_.begin() + index, std::move(value));
}

void TStringList::Delete(int index) {
    CheckIndex(index, Count() - 1);
    items_.erase(items_.begin() + index);
}

void TStringList::Clear() { items_.clear(); }

// The self check matters: Clear would otherwise empty the list before AddStrings reads it. Items
// go through Add, so a sorted target reorders them and applies its own Duplicates rule.
void TStringList::Assign(const TStringList& other) {
    if (&other == this) return;
    Clear();
    AddStrings(other);
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
    return caseSensitive_ ? CompareStr(a, b) : CompareText(a, b);
}

int TStringList::IndexOf(std::string_view value) const {
    if (sorted_) {
        int index = 0;
        return Find(value, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(items_[static_cast<std::size_t>(i)], value) == 0) return i;
    return -1;
}

bool TStringList::Find(std::string_view value, int& index) const {
    // Lower bound, so that among equal items the first is reported.
    int low = 0;
    int high = Count() - 1;
    bool found = false;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int c = CompareStrings(items_[static_cast<std::size_t>(middle)], value);
        if (c < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (c == 0) found = true;
        }
    }
    // Assumes the items are in CompareStrings order. On exit low is the first position whose item
    // is not below value: for items a, c, e and value d, low goes 0 to 2, then high drops to 1,
    // and 2 is reported.
    index = low;
    return found;
}

void TStringList::Sort() {
    std::stable_sort(items_.begin(), items_.end(), [this](const std::string& a, const std::string& b) {
        return CompareStrings(a, b) < 0;
    });
}

// Turning Sorted off keeps the current order; turning it on sorts once, because Add and Find rely
// on that order from then on.
void TStringList::SetSorted(bool sorted) {
    if (sorted && !sorted_) Sort();
    sorted_ = sorted;
}

// A sorted list is re-sorted because its order under the new comparison may differ from the old
// one.
void TStringList::SetCaseSensitive(bool caseSensitive) {
    caseSensitive_ = caseSensitive;
    if (sorted_) Sort();
}

std::string TStringList::Text() const {
    std::size_t length = 0;
    for (const std::string& item : items_) length += item.size() + 2;
    std::string text;
    text.reserve(length);
    for (const std::string& item : items_) {
        text += item;
        text += "\r\n";
    }
    return text;
}

void TStringList::SetText(std::string_view text) {
    Clear();
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            Add(std::string(text.substr(start)));
            break;
        }
        Add(std::string(text.substr(start, end - start)));
        // A CR LF pair counts as one line end, and a lone CR or LF as one each: "a\r\n\nb" gives
        // a, an empty item and b. A trailing line end adds no empty last item, since the loop
        // stops at the end of the text. Items go through Add, so a sorted list orders them and
        // filters duplicates.
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
}

void TStringList::SaveToStream(TStream& stream) const {
    const std::string text = Text();
    stream.WriteBuffer(text.data(), text.size());
}

// Reads from the current position to the end; a position past the end gives an empty text rather
// than a negative size.
void TStringList::LoadFromStream(TStream& stream) {
    const std::int64_t left = stream.Size() - stream.Position();
    std::string text(static_cast<std::size_t>(std::max<std::int64_t>(left, 0)), '\0');
    stream.ReadBuffer(text.data(), text.size());
    SetText(text);
}

}  // namespace cvwire
