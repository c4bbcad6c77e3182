#pragma once

#include <string>
#include <string_view>

#include "rtl/export.h"

namespace cvwire {

// A size as the int the POP3 events carry: read in 64 bits, beyond the int
// range it saturates instead of failing in the middle of an answer. Raises
// EConvertError for text that is not a number.
CVWIRE_API int SaturatedSize(const std::string& text);

// One line of a LIST answer, "number size" (line end included or not).
struct TPop3ListLine {
    int Msg = 0;
    int Size = 0;
};
// Raises EConvertError when either word is not a number.
CVWIRE_API TPop3ListLine ParsePop3ListLine(std::string_view line);

}  // namespace cvwire
