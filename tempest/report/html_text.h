#pragma once

#include <string>
#include <string_view>

#include "common/html_escaped.h"

namespace tempest::report {

// A number with a comma as the decimal separator and the given decimals.
std::string GermanFixed(double value, int decimals);

}  // namespace tempest::report
