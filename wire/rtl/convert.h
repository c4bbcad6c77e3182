#pragma once

#include <cstdint>
#include <string>

#include "rtl/exception.h"
#include "rtl/export.h"

namespace cvwire {

// Text that does not read as an integer of the requested width:
// "'x' is not a valid integer value".
class CVWIRE_API EConvertError : public Exception {
public:
    using Exception::Exception;
    ~EConvertError() override;
};

// The framework's string-to-integer conversion: optional leading blanks, an optional sign,
// then decimal digits, or hexadecimal after "$", "0x" or "0X". Nothing may follow the
// digits. Raises EConvertError for anything else, including a value out of range.
CVWIRE_API std::int32_t StrToInt(const std::string& text);
CVWIRE_API std::int64_t StrToInt64(const std::string& text);
// StrToInt, or fallback for text it refuses.
CVWIRE_API std::int32_t StrToIntDef(const std::string& text, std::int32_t fallback);

}  // namespace cvwire
