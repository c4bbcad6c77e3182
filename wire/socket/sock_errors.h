#pragma once

#include <cstdint>

#include "rtl/exception.h"
#include "rtl/export.h"

namespace cvwire {

// A failure of the socket component; the message is the text given with it.
class CVWIRE_API ESockError : public Exception {
public:
    using Exception::Exception;
    ~ESockError() override;
};

// An operation ended by Cancel, Abort or the time-out.
class CVWIRE_API EAbortError : public ESockError {
public:
    using ESockError::ESockError;
    ~EAbortError() override;
};

struct TWinsockMessageRow {
    std::int32_t code;
    const char* text;  // at most 51 characters
};

inline constexpr int kWinsockMessageRows = 51;

// The socket error texts; the last row (code 0) is never matched.
CVWIRE_API extern const TWinsockMessageRow WinsockMessage[kWinsockMessageRows];

}  // namespace cvwire
