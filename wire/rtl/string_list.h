#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rtl/export.h"

namespace cvwire {

class TStream;

// What a sorted list does with an item equal to one it holds.
enum class TDuplicates { dupIgnore, dupAccept, dupError };

// An indexed list of texts, unsorted (in the order added) or sorted. A sorted
// list keeps its order itself, so it refuses Insert at a position and
// replacing an item. Items compare ignoring case unless CaseSensitive is set.
// Bad indices and refused operations raise EStringListError.
class CVWIRE_API TStringList {
public:
    TStringList() = default;
    virtual ~TStringList();
    TStringList(const TStringList&) = default;
    TStringList& operator=(const TStringList&) = default;

    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& Strings(int index) const;
    const std::string& operator[](int index) const { return Strings(index); }
    // Replaces an item; refused on a sorted list.
    void SetStrings(int index, std::string value);

    // Unsorted: appends. Sorted: inserts in order, following Duplicates.
    // Returns the item's index.
    int Add(std::string value);
    void AddStrings(const TStringList& other);
    void Insert(int index, std::string value);
    void Delete(int index);
    void Clear();
    // Copies the items of other (this list's settings stay).
    void Assign(const TStringList& other);

    int IndexOf(std::string_view value) const;
    // Binary search of a sorted list: true when found; index is then its
    // position, otherwise where it would go.
    bool Find(std::string_view value, int& index) const;

    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates duplicates) { duplicates_ = duplicates; }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool caseSensitive);

    // Every item followed by CR LF. Setting it splits at CR LF, LF or CR.
    std::string Text() const;
    void SetText(std::string_view text);

    // Text written at the stream's position / read from its position to the end.
    void SaveToStream(TStream& stream) const;
    void LoadFromStream(TStream& stream);

protected:
    int CompareStrings(std::string_view a, std::string_view b) const;

private:
    void CheckIndex(int index, int limit) const;
    void Sort();

    std::vector<std::string> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    TDuplicates duplicates_ = TDuplicates::dupIgnore;
};

}  // namespace cvwire
