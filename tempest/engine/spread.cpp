/*
 * Sorts a copy of the values to find the minimum, median and maximum, then computes their
 * coefficient of variation.
 */
#include "engine/spread.h"

#include <algorithm>
#include <cmath>

namespace tempest {

Spread SpreadOf(std::vector<double> values) {
    Spread spread;
    const std::size_t count = values.size();
    if (count == 0) return spread;
    std::sort(values.begin(), values.end());
    spread.minimum = values.front();
    spread.maximum = values.back();
    // An even count averages the two middle values, so {1, 2, 3, 4} gives 2.5.
    spread.median = count % 2 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
    if (count < 2) return spread;

    double sum = 0;
    for (const double value : values) sum += value;
    const double mean = sum / double(count);
    // With a zero mean, or fewer than two values, variation keeps the value Spread starts with.
    if (mean == 0) return spread;
    double squares = 0;
    for (const double value : values) squares += (value - mean) * (value - mean);
    // The sample standard deviation, dividing by count − 1, taken relative to the absolute mean.
    spread.variation = std::sqrt(squares / double(count - 1)) / std::fabs(mean);
    return spread;
}

}  // namespace tempest
