#pragma once

#include <string_view>

#include "rtl/export.h"

namespace cvwire {

// Orders two texts ignoring the case of ASCII letters (header names, commands,
// list items); other bytes compare by value. Negative, zero or positive.
CVWIRE_API int CompareText(std::string_view a, std::string_view b) noexcept;
CVWIRE_API bool SameText(std::string_view a, std::string_view b) noexcept;

// Byte-wise ordering, case significant.
CVWIRE_API int CompareStr(std::string_view a, std::string_view b) noexcept;

}  // namespace cvwire
