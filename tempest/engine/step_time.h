#pragma once

#include <cstdint>
#include <string>

namespace tempest {

// Step time in clock units: 10^11 units make a day, one unit is 0.864 µs.
std::int64_t StepTime(double t0, double t1);

// A step time as the results table shows it: three blanks, units / 1000 in
// the general decimal form with the given separator, " ms".
std::string StepTimeText(long double units, char decimalSeparator);

// Clock units per second.
inline constexpr double kUnitsPerSecond = 1e11 / 86400.0;

}  // namespace tempest
