#pragma once

#include <vector>

namespace tempest {

// How far repeated measurements of one thing lie apart.
struct Spread {
    double median = 0;
    double minimum = 0;
    double maximum = 0;
    // Coefficient of variation: sample standard deviation over the mean
    // (a fraction, 0.01 = 1 %); 0 for fewer than two values or a zero mean.
    double variation = 0;
};

// The spread of the values; all zero for none. An even count has the mean of
// the two middle values as its median.
Spread SpreadOf(std::vector<double> values);

// A score whose coefficient of variation lies above this is not to be trusted:
// the machine was too busy while it ran.
inline constexpr double kTrustedScoreVariation = 0.035;

}  // namespace tempest
