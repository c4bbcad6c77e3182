#pragma once

#include <string>
#include <string_view>

#include "rtl/export.h"
#include "rtl/string_list.h"

namespace cvwire {

inline constexpr const char* kInvalidHeaderCharText = "Ungültiges Zeichen im Header";

// Raises Exception "Ungültiges Zeichen im Header" when the value holds CR or LF:
// a value placed in a header or command line must not start a line of its own.
CVWIRE_API void RefuseHeaderLineBreaks(std::string_view value);
CVWIRE_API void RefuseHeaderLineBreaks(const TStringList& values);

// The text without blanks and control characters at either end.
CVWIRE_API std::string TrimBlanks(std::string_view text);

// True when part occurs in text, ASCII letters compared ignoring case.
CVWIRE_API bool ContainsText(std::string_view text, std::string_view part);

// The lines of a list with every embedded line break (CR LF, LF or CR) split
// into lines of their own.
CVWIRE_API TStringList SplitEmbeddedLineBreaks(const TStringList& lines);

}  // namespace cvwire
