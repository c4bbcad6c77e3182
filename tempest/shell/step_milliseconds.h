#pragma once

#include <string>

namespace tempest {

// A step time in clock units as real milliseconds with three decimals, the
// given separator and " ms". The results table's "ms" are units / 1000,
// 0.864 of a real millisecond; the terminal reports real ones, as the JSON.
std::string StepMillisecondsText(long double units, char separator);

}  // namespace tempest
