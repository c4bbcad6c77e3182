#pragma once

#include <string>
#include <string_view>

#include "rtl/export.h"

namespace cvwire {

class TStream;

// The n-th field (from 1) of s, fields separated by the single character c.
// Consecutive separators delimit empty fields; n below 1 or beyond the last
// field gives an empty text.
CVWIRE_API std::string NthWord(std::string_view s, char c, int n);

// Position (from 1) of the n-th occurrence of c in s, or Length(s) + 1 when
// there are fewer.
CVWIRE_API int NthPos(std::string_view s, char c, int n);

// Writes s and CR LF at the stream's position in one write; raises the
// stream's EWriteError when it is not taken whole.
CVWIRE_API void StreamLn(TStream& stream, std::string_view s);

}  // namespace cvwire
