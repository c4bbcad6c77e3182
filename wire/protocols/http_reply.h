#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rtl/export.h"

namespace cvwire {

inline constexpr const char* kHeaderTooLong = "Antwortkopf zu groß";

// What the HTTP component takes from a reply header. Fed the lines as the
// socket reads them, terminator included; an empty line means the connection
// closed. Values never include the line's CR LF.
class CVWIRE_API THttpReplyHeader {
public:
    // A peer could otherwise send header lines for ever.
    static constexpr std::size_t kMaxHeaderBytes = 256 * 1024;

    // Takes the next line; true when the header ended with it (a blank line or
    // the close). Raises Exception "Antwortkopf zu groß" once the lines read
    // exceed kMaxHeaderBytes.
    bool TakeLine(std::string_view line);

    // False when the connection closed before a status line arrived.
    bool HasStatusLine() const { return hasStatusLine_; }

    std::int16_t ReplyNumber = 0;  // second word of the status line; 0 when not a number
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

// The name=value part of a Set-Cookie value, which is all a Cookie field sends
// back (RFC 6265, section 5.4): attributes such as Path stay behind.
CVWIRE_API std::string CookieNameValue(std::string_view setCookie);

}  // namespace cvwire
