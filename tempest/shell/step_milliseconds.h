#pragma once

#include <string>

namespace tempest {

// A step time in clock units as real milliseconds, to the microsecond. The
// results table's "ms" are units / 1000, 0.864 of a real millisecond; the
// terminal and the JSON report real ones.
double StepMilliseconds(long double units);

// The same with three decimals, the given separator and " ms".
std::string StepMillisecondsText(long double units, char separator);

}  // namespace tempest
