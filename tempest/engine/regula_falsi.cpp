#include "engine/regula_falsi.h"

#include <cmath>

#include "engine/kept_work.h"

namespace tempest {

// Every evaluation the method performs is part of the workload, the repeated
// ones too: each stays a call of its own.
TEMPEST_KEPT_FUNCTION double RegulaFalsiF(double x) {
    KeepCalls();
    const long double e = x;
    return double((e * e * e - 2.35L * e * e) * (e / 2.0L));
}

double RegulaFalsi() {
    double a = -30, b = 2, c = a;
    while (std::fabs(static_cast<long double>(RegulaFalsiF(c))) > 0.001L) {
        const long double fb = RegulaFalsiF(b);
        const long double d = fb - RegulaFalsiF(a);
        const long double q = RegulaFalsiF(a) / d;
        c = double(a - (b - static_cast<long double>(a)) * q);
        const double fa = RegulaFalsiF(a);
        if (static_cast<long double>(RegulaFalsiF(c)) * fa > 0) {
            a = c;
        } else {
            b = c;
        }
    }
    return c;
}

}  // namespace tempest
