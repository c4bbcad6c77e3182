#pragma once

#include <string>

namespace tempest {

// Fixed decimals with the given separator, the same in every locale.
std::string FixedText(double value, int decimals, char separator);

}  // namespace tempest
