/*
 * Interprets mail server reply lines: the number an answer starts with, and the "+OK" of a
 * positive reply. Failures raise an Exception holding the line.
 */
#include "mail/mail_reply.h"

#include "rtl/exception.h"
#include "socket/text_utils.h"

namespace cvwire {

std::string WithoutLineEnd(std::string_view line) {
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return std::string(line);
}

int RequireReplyNumber(std::string_view reply) {
    if (reply.empty()) throw Exception(kNotConnectedText);
    // Replies are three digits; more than four cannot be a reply code.
    constexpr std::size_t kMaxDigits = 4;
    int number = 0;
    std::size_t digits = 0;
    // Reads at most five digits, so the number cannot overflow: "250 OK" gives 250, "12345 x"
    // reaches five digits and raises, and "OK" raises with no digit read.
    while (digits < reply.size() && digits <= kMaxDigits && reply[digits] >= '0' && reply[digits] <= '9')
        number = number * 10 + (reply[digits++] - '0');
    if (digits == 0 || digits > kMaxDigits) throw Exception(WithoutLineEnd(reply));
    return number;
}

bool IsPositiveReply(std::string_view reply) {
    // The test is containment, so a first word such as "X+OK" also passes.
    return NthWord(WithoutLineEnd(reply), ' ', 1).find("+OK") != std::string::npos;
}

void RequirePositiveReply(std::string_view reply) {
    if (reply.empty()) throw Exception(kNotConnectedText);
    if (!IsPositiveReply(reply)) throw Exception(WithoutLineEnd(reply));
}

}  // namespace cvwire
