#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rtl/export.h"

namespace cvwire {

inline constexpr const char* kHeaderTooLong = "Antwortkopf zu groß";
inline constexpr const char* kBodyTooLarge = "Antwort zu groß";
inline constexpr const char* kBodyIncomplete = "Antwort unvollständig";

// What the HTTP component takes from a reply header. Fed the lines as the
// socket reads them, terminator included; an empty line means the connection
// closed. Values never include the line's CR LF. Interim (1xx) replies are
// passed over: the header that follows them is the one taken.
class CVWIRE_API THttpReplyHeader {
public:
    // A peer could otherwise send header lines for ever.
    static constexpr std::size_t kMaxHeaderBytes = 256 * 1024;

    // Takes the next line; true when the final header ended with it (a blank
    // line or the close). Raises Exception "Antwortkopf zu groß" once the lines
    // read, interim replies included, exceed kMaxHeaderBytes.
    bool TakeLine(std::string_view line);

    // False when the connection closed before a status line arrived.
    bool HasStatusLine() const { return hasStatusLine_; }

    std::int16_t ReplyNumber = 0;  // second word of the status line; 0 when not a number
    int InterimReplies = 0;        // passed over so far
    std::string Location;
    std::string ReplyCookie;  // the whole value of the last Set-Cookie
    std::int64_t BytesTotal = 0;  // first run of digits of Content-Length
    // The body's size when Content-Length is digits alone.
    std::optional<std::int64_t> ContentLength;

private:
    void TakeField(std::string_view text);

    std::size_t bytes_ = 0;
    bool statusLineRead_ = false;
    bool hasStatusLine_ = false;
};

// Splits text into lines as the socket reads them (up to and including each
// LF) and feeds them to header until it ends; the end of text counts as the
// close. Returns the bytes taken, so text.substr(result) is the body.
CVWIRE_API std::size_t ReadReplyHeader(std::string_view text, THttpReplyHeader& header);

// Whether a final reply counts as success (200-298): a status line without
// a readable code is a failure, and so is an interim code the close cut off.
CVWIRE_API bool IsSuccessCode(int code);

// How many body bytes to read for a string target: the Content-Length, else
// one past bound so that an excess shows; bound < 0 means none. -1: all.
CVWIRE_API std::int64_t BodyReadLimit(std::optional<std::int64_t> contentLength, std::int64_t bound);

// Checks a received body of size received: raises Exception "Antwort zu groß"
// beyond bound (when bound >= 0) and "Antwort unvollständig" when the
// connection closed before the Content-Length arrived.
CVWIRE_API void CheckBodySize(std::optional<std::int64_t> contentLength, std::int64_t bound, std::int64_t received);

// A whole reply as text: the header into header, the body returned, cut at
// its Content-Length and checked as CheckBodySize checks it.
CVWIRE_API std::string ReadReplyBody(std::string_view text, THttpReplyHeader& header, std::int64_t bound);

// The name=value part of a Set-Cookie value, which is all a Cookie field sends
// back (RFC 6265, section 5.4): attributes such as Path stay behind.
CVWIRE_API std::string CookieNameValue(std::string_view setCookie);

}  // namespace cvwire
