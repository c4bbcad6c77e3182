#pragma once

#include <string>
#include <string_view>

#include "rtl/export.h"

namespace cvwire {

// Dot transparency of the mail and news data phases (RFC 5321 4.5.2,
// RFC 3977 3.1.1): a line sent after DATA or POST that begins with "." gets
// one more, since a line "." alone ends the text.

// The line as it goes on the wire.
CVWIRE_API std::string DotStuffLine(std::string_view line);

// Appends text to out with every line that begins with "." doubled; lines end
// with LF (or CR LF), the last one may be unterminated.
CVWIRE_API void AppendDotStuffed(std::string& out, std::string_view text);

// A received line with one leading "." of a ".." pair taken off; any other line
// as it is. Used where data leaves the protocol, e.g. into attachment files.
CVWIRE_API std::string_view DotUnstuffLine(std::string_view line);

// True for the line that ends a multi-line answer: "." alone once its line end
// (CR LF, LF or CR) is removed.
CVWIRE_API bool IsTerminatorLine(std::string_view line);

}  // namespace cvwire
