#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "protocols/simple_client.h"
#include "rtl/export.h"

namespace cvwire {

// The bytes of a Time reply folded big-endian into the signed 32-bit value
// they are held in (times after early 1968 are negative); 0 for no bytes.
CVWIRE_API std::int32_t TimeReplyToInt(std::string_view reply);
// The same bytes folded into a double (never negative), divided into days.
CVWIRE_API double TimeReplyToDays(std::string_view reply);

// Reads the 32-bit time of a Time server (RFC 868) over its own connection.
class CVWIRE_API TCVTime : public TCVSimpleClient {
public:
    static constexpr int kReplyBytes = 4;

    explicit TCVTime(TComponent* owner);
    ~TCVTime() override;

    // Seconds since 1900-01-01 00:00 UTC as sent; 0 when the server closes
    // without a byte. Raises what the short connection raises, and
    // EAbortError when the reply does not come within TimeOut.
    std::int32_t GetTimeInt();
    // The server's UTC time of day in the framework's time format; empty when
    // the server closes without a byte. Raises as GetTimeInt.
    std::string GetTimeStr();

private:
    std::string FetchTime();
};

// Reads the text of a DayTime server (RFC 867) over its own connection.
class CVWIRE_API TCVDayTime : public TCVSimpleClient {
public:
    explicit TCVDayTime(TComponent* owner);
    ~TCVDayTime() override;

    // The text up to and including its line end (all of it when the server
    // closes first; empty when it sends nothing). Raises as TCVTime's getters.
    std::string GetTimeStr();
};

}  // namespace cvwire
