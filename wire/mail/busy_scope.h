#pragma once

#include "rtl/scoped_value.h"

namespace cvwire {

// Sets a component's busy flag for one operation and restores what it was, on
// every way out.
class TBusyScope : public TScopedValue<bool> {
public:
    explicit TBusyScope(bool& flag) : TScopedValue(flag, true) {}

    bool WasBusy() const { return Saved(); }
};

}  // namespace cvwire
