#pragma once

#include <string>
#include <string_view>

#include "rtl/export.h"

namespace cvwire {

// What a reply read from a closed connection raises: ReadLn gives an empty
// line then, which must never pass as an answer.
inline constexpr const char* kNotConnectedText = "Nicht verbunden";

// The line without its one line end (CR LF, LF or CR).
CVWIRE_API std::string WithoutLineEnd(std::string_view line);

// The number a reply line starts with. Raises Exception "Nicht verbunden" for
// an empty reply and Exception with the line for a reply without a leading
// digit, so neither can count as a number that passes a test.
CVWIRE_API int RequireReplyNumber(std::string_view reply);

// True when the first blank-separated word of the reply contains "+OK".
CVWIRE_API bool IsPositiveReply(std::string_view reply);

// Raises Exception "Nicht verbunden" for an empty reply and Exception with the
// line when the first word lacks "+OK".
CVWIRE_API void RequirePositiveReply(std::string_view reply);

}  // namespace cvwire
