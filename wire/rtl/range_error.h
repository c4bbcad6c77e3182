#pragma once

#include "rtl/exception.h"
#include "rtl/export.h"

namespace cvwire {

// A value outside the range its destination can hold (a 16-bit handle, a port).
class CVWIRE_API ERangeError : public Exception {
public:
    ERangeError();
    ~ERangeError() override;
};

// The value, or ERangeError when it lies outside low..high.
template <typename T>
T CheckRange(T value, T low, T high) {
    if (value < low || value > high) throw ERangeError();
    return value;
}

}  // namespace cvwire
