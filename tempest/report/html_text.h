#pragma once

#include <string>
#include <string_view>

namespace tempest::report {

// Text safe inside HTML and SVG elements and quoted attribute values.
std::string HtmlEscaped(std::string_view text);

// A number with a comma as the decimal separator and the given decimals.
std::string GermanFixed(double value, int decimals);

}  // namespace tempest::report
