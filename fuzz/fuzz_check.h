#pragma once

#include <cstdlib>

namespace fuzz {

// Stops the run with a crash that libFuzzer records with its input.
inline void Check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace fuzz
