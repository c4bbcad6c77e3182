/*
 * Encodes and reads the length-prefixed fields of the message and stream protocol. Texts travel
 * behind a four-digit decimal length and sizes in a ten-character field. A read succeeds only when
 * exactly the requested byte count arrived.
 */
#include "protocols/delivery_wire.h"

#include <cstdio>

#include "rtl/convert.h"
#include "socket/time_out_scope.h"

namespace cvwire::delivery {

namespace {

constexpr int kLengthFieldBytes = 4;

}  // namespace

bool IsPostableText(const std::string& text) {
    return text.size() <= kMaxTextBytes && text.find('\0') == std::string::npos;
}

std::string LengthField(const std::string& text) {
    char field[16];
    // A 42-byte text gives "0042". IsPostableText keeps the value within four digits.
    std::snprintf(field, sizeof field, "%.4d", static_cast<int>(text.size()));
    return field;
}

std::string SizeField(std::int64_t size) {
    char field[24];
    // The size is right-aligned in ten characters, so 1234 gives six blanks followed by "1234".
    std::snprintf(field, sizeof field, "%10d", static_cast<int>(size));
    return field;
}

bool ReadExactly(TRaraduder& connection, std::uint16_t count, std::string& bytes) {
    TTimeOutScope timed(connection);
    bytes = connection.Read(count);
    return bytes.size() == count;
}

bool ReadCountedText(TRaraduder& connection, std::string& text) {
    std::string field;
    if (!ReadExactly(connection, kLengthFieldBytes, field)) return false;
    // "0042" gives 42. A field that is not a number raises from StrToInt.
    const std::int32_t length = StrToInt(field);
    text.clear();
    // Four characters never name more than 9999 bytes.
    return length <= 0 || ReadExactly(connection, static_cast<std::uint16_t>(length), text);
}

}  // namespace cvwire::delivery
