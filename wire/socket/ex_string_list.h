#pragma once

#include <string>
#include <string_view>

#include "rtl/export.h"
#include "rtl/string_list.h"

namespace cvwire {

// A list of header lines "Name: value" (mail, news, HTTP). Names compare
// ignoring case. Meant to be used unsorted: on a sorted list SetValue of a new
// name raises, because a sorted list refuses replacing an item.
class CVWIRE_API TExStringList : public TStringList {
public:
    ~TExStringList() override;

    // Index of the first item whose name (text before its first colon) is
    // name; -1 when there is none.
    int IndexOfName(std::string_view name) const;
    // The text after "Name:" without one leading blank; empty when missing.
    std::string GetValue(std::string_view name) const;
    // Sets the item to "Name: value" (appending it when missing) or, for an
    // empty value, removes it.
    void SetValue(std::string_view name, std::string_view value);

private:
    int IndexOfNameUnsorted(std::string_view name) const;
    int IndexOfNameSorted(std::string_view name) const;
};

}  // namespace cvwire
