#include "shell/step_milliseconds.h"

#include <cmath>

#include "engine/step_time.h"
#include "shell/fixed_text.h"

namespace tempest {

double StepMilliseconds(long double units) { return std::round(double(units / kUnitsPerSecond) * 1e6) / 1e3; }

std::string StepMillisecondsText(long double units, char separator) {
    return FixedText(StepMilliseconds(units), 3, separator) + " ms";
}

}  // namespace tempest
