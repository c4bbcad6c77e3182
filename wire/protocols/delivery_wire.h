#pragma once

#include <cstdint>
#include <string>

#include "socket/raraduder.h"

namespace cvwire::delivery {

// The fields of the message and stream protocol shared by both pairs.

// What a server answers to a complete delivery: "OK" and 14 blanks.
inline constexpr char kAcknowledgement[] = "OK              ";
inline constexpr int kAcknowledgementLength = 16;
// A name or text travels behind four decimal digits.
inline constexpr std::size_t kMaxTextBytes = 9999;

// True when the text fits its four-digit length field and has no NUL (which
// Write would stop at, so that the field would disagree with the bytes sent).
bool IsPostableText(const std::string& text);
// "%.4d" of the text's length in bytes.
std::string LengthField(const std::string& text);
// "%10d" of a stream's size.
std::string SizeField(std::int64_t size);

// Reads exactly count bytes, within the component's TimeOut (0 = none).
// False when the peer closed before all of them arrived. Raises EAbortError
// when cancelled or timed out.
bool ReadExactly(TRaraduder& connection, std::uint16_t count, std::string& bytes);
// Reads a four-digit length field and that many bytes (none for a length of
// 0 or less). False when the peer closed early; raises EConvertError for a
// field that is not a number.
bool ReadCountedText(TRaraduder& connection, std::string& text);

}  // namespace cvwire::delivery
