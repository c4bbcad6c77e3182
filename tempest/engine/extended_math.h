#pragma once

#include <cstdint>
#include <string>

#include "common/error.h"

namespace tempest {

// Raises Error when invalid operation, division by zero or overflow
// happened in extended-precision work since the last call or since construction.
class FloatingPointCheck {
public:
    FloatingPointCheck();
    void ThrowOnError() const;
};

// 1 for a zero exponent, 0 for a zero base with positive exponent, base² for
// exponent 2, otherwise e^(exponent · ln base); all in extended precision.
long double Power(long double base, long double exponent);

// Trunc of an extended value to a signed 32-bit score, wrapping like a plain assignment.
std::int32_t TruncToInt32(long double value);

// The shortest decimal text with at most 15 significant digits, with the given separator.
std::string FormatGeneral(long double value, char decimalSeparator);

}  // namespace tempest
