#include "shell/step_milliseconds.h"

#include "shell/fixed_text.h"
#include "shell/run_report.h"

namespace tempest {

// Rounds through JsonMilliseconds, so the terminal text and the JSON show the same digits.
std::string StepMillisecondsText(long double units, char separator) {
    return FixedText(JsonMilliseconds(units), 3, separator) + " ms";
}

}  // namespace tempest
