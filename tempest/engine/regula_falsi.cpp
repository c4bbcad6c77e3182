#include "engine/regula_falsi.h"

#include <cmath>

namespace tempest {

namespace {

// Kept out of line and opaque to the optimiser: every evaluation the method
// performs is part of the workload, also the repeated ones.
[[gnu::noipa]] double F(double x) {
    const long double e = x;
    return double((e * e * e - 2.35L * e * e) * (e / 2.0L));
}

}  // namespace

double RegulaFalsi() {
    double a = -30, b = 2, c = a;
    while (std::fabs(static_cast<long double>(F(c))) > 0.001L) {
        const long double fb = F(b);
        const long double d = fb - F(a);
        const long double q = F(a) / d;
        c = double(a - (b - static_cast<long double>(a)) * q);
        const double fa = F(a);
        if (static_cast<long double>(F(c)) * fa > 0) {
            a = c;
        } else {
            b = c;
        }
    }
    return c;
}

}  // namespace tempest
