#pragma once

#include <string>

namespace tempest {

// RFC 3986 percent-encoding of one query value: every byte other than
// ALPHA, DIGIT, "-", ".", "_" and "~" becomes "%" and two upper-case hex
// digits (the text is UTF-8).
std::string PercentEncode(const std::string& value);

}  // namespace tempest
