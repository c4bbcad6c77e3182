/*
 * Turns two time-of-day readings, in days, into whole clock units, and unit counts into
 * results-table text.
 */
#include "engine/step_time.h"

#include "engine/extended_math.h"

namespace tempest {

std::int64_t StepTime(double t0, double t1) {
    // Example: t1 − t0 = 0.00002 day gives 2,000,000 units; the conversion truncates toward zero.
    return std::int64_t((static_cast<long double>(t1) - t0) * 1e11L);
}

std::string StepTimeText(long double units, char decimalSeparator) {
    return "   " + FormatGeneral(units / 1000, decimalSeparator) + " ms";
}

}  // namespace tempest
