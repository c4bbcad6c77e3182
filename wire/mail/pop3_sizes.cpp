/*
 * Turns LIST answer lines into a message number and a size clamped to the int range.
 */
#include "mail/pop3_sizes.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "mail/mail_reply.h"
#include "rtl/convert.h"
#include "socket/text_utils.h"

namespace cvwire {

// For example, "5000000000" is read as 64 bits and becomes 2147483647.
int SaturatedSize(const std::string& text) {
    return static_cast<int>(std::clamp<std::int64_t>(StrToInt64(text), std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

TPop3ListLine ParsePop3ListLine(std::string_view line) {
    const std::string text = WithoutLineEnd(line);
    return {StrToInt(NthWord(text, ' ', 1)), SaturatedSize(NthWord(text, ' ', 2))};
}

}  // namespace cvwire
