/*
 * Parses an HTTP reply header line by line and sizes the body that follows it.
 * THttpReplyHeader::TakeLine adds each line to a byte count checked against kMaxHeaderBytes, reads
 * the first line as the status line, and hands every later line to TakeField until a blank line or
 * the close ends the header. A blank line after a 1xx reply resets the object but keeps the byte
 * count and raises InterimReplies, so the next line is read as a fresh status line.
 * ReadReplyHeader drives TakeLine over a buffer, and ReadReplyBody then cuts the body with
 * BodyReadLimit and checks it with CheckBodySize.
 */
#include "protocols/http_reply.h"

#include <limits>

#include "rtl/exception.h"
#include "socket/text_utils.h"

namespace cvwire {
namespace {

// More digits than this could overflow the byte counts.
constexpr std::size_t kMaxLengthDigits = 18;
// Five digits reach 99999, which is past the int16 range, so StatusCode also checks the value:
// "40000" reads as 0.
constexpr std::size_t kMaxStatusDigits = 5;

// Strips at most one LF and then at most one CR, so both "x\r\n" and "x\n" give "x".
std::string_view WithoutTerminator(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
    for (char c : text)
        if (!IsDigit(c)) return false;
    // Empty text has no non-digit but still does not count as a number.
    return !text.empty();
}

std::int64_t Number(std::string_view digits) {
    std::int64_t value = 0;
    // There is no overflow check here; callers cap the digit count first, and 18 digits stay below
    // 10^18, within int64.
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
}

std::int16_t StatusCode(std::string_view word) {
    if (!AllDigits(word) || word.size() > kMaxStatusDigits) return 0;
    const std::int64_t code = Number(word);
    return code <= std::numeric_limits<std::int16_t>::max() ? static_cast<std::int16_t>(code) : 0;
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::int64_t FirstDigitRun(std::string_view text) {
    // With no digit, first is text.size() and the run is empty, which gives 0; "12abc" gives 12.
    const std::size_t first = std::min(text.size(), text.find_first_of("0123456789"));
    std::size_t end = first;
    while (end < text.size() && IsDigit(text[end])) ++end;
    const std::string_view digits = text.substr(first, end - first);
    return digits.size() <= kMaxLengthDigits ? Number(digits) : 0;
}

}  // namespace

bool THttpReplyHeader::TakeLine(std::string_view line) {
    bytes_ += line.size();
    if (bytes_ > kMaxHeaderBytes) throw Exception(kHeaderTooLong);
    if (!statusLineRead_) {
        statusLineRead_ = true;
        // An empty first line is the close: the header ends without a status line, and
        // HasStatusLine stays false.
        if (line.empty()) return true;
        hasStatusLine_ = true;
        ReplyNumber = StatusCode(NthWord(WithoutTerminator(line), ' ', 2));
        return false;
    }
    if (line.empty() || line == "\n" || line == "\r\n") {
        // Only a real blank line ends an interim reply. The close (an empty view) after a 1xx ends
        // the header with the 1xx code left in ReplyNumber.
        const bool interim = !line.empty() && ReplyNumber >= 100 && ReplyNumber <= 199;
        if (!interim) return true;
        // The final reply is still to come; what the interim one said is void.
        const std::size_t bytes = bytes_;
        const int interimReplies = InterimReplies + 1;
        *this = THttpReplyHeader();
        bytes_ = bytes;
        InterimReplies = interimReplies;
        return false;
    }
    TakeField(WithoutTerminator(line));
    return false;
}

void THttpReplyHeader::TakeField(std::string_view text) {
    const std::string word = Upper(NthWord(text, ' ', 1));
    // The value starts right after the field name's length, so the separating blanks are trimmed
    // away.
    const std::string_view value = Trimmed(text.substr(std::min(text.size(), word.size())));
    if (word == "SET-COOKIE:") {
        ReplyCookie = value;
    } else if (word == "LOCATION:") {
        Location = value;
    } else if (word == "CONTENT-LENGTH:") {
        // For "12abc", BytesTotal is 12 while ContentLength is empty; for "1234", both are 1234.
        BytesTotal = FirstDigitRun(value);
        if (AllDigits(value) && value.size() <= kMaxLengthDigits) ContentLength = Number(value);
        else ContentLength.reset();
    }
}

std::size_t ReadReplyHeader(std::string_view text, THttpReplyHeader& header) {
    std::size_t taken = 0;
    for (;;) {
        const std::size_t lineFeed = text.find('\n', taken);
        // Text that ends inside a line reads as the close, as on a socket,
        // which drops the part it had.
        if (lineFeed == std::string_view::npos) {
            // An empty view is passed as the close, and returning text.size() leaves no body.
            header.TakeLine({});
            return text.size();
        }
        const std::string_view line = text.substr(taken, lineFeed + 1 - taken);
        taken = lineFeed + 1;
        if (header.TakeLine(line)) return taken;
    }
}

bool IsSuccessCode(int code) { return code >= 200 && code < 299; }

std::int64_t BodyReadLimit(std::optional<std::int64_t> contentLength, std::int64_t bound) {
    // Content-Length 100 with bound 200 or bound -1 gives 100; with bound 50 it gives 51, and
    // without a Content-Length, bound 50 also gives 51.
    if (contentLength && (bound < 0 || *contentLength <= bound)) return *contentLength;
    return bound < 0 ? -1 : bound + 1;
}

void CheckBodySize(std::optional<std::int64_t> contentLength, std::int64_t bound, std::int64_t received) {
    if (bound >= 0 && received > bound) throw Exception(kBodyTooLarge);
    // With Content-Length 100 and bound 50, 51 received bytes raise "too large", while 30 received
    // bytes pass the bound and raise "incomplete".
    if (contentLength && received < *contentLength) throw Exception(kBodyIncomplete);
}

std::string ReadReplyBody(std::string_view text, THttpReplyHeader& header, std::int64_t bound) {
    text.remove_prefix(ReadReplyHeader(text, header));
    const std::int64_t limit = BodyReadLimit(header.ContentLength, bound);
    // Cutting at the limit keeps at most one byte past bound, enough for CheckBodySize to notice
    // the excess.
    if (limit >= 0 && static_cast<std::int64_t>(text.size()) > limit) text = text.substr(0, static_cast<std::size_t>(limit));
    CheckBodySize(header.ContentLength, bound, static_cast<std::int64_t>(text.size()));
    return std::string(text);
}

std::string CookieNameValue(std::string_view setCookie) {
    // "a=b; Path=/" gives "a=b"; a value without ';' is taken whole and trimmed.
    return std::string(Trimmed(setCookie.substr(0, setCookie.find(';'))));
}

}  // namespace cvwire
