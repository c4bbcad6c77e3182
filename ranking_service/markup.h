#pragma once

#include <string>

#include "common/html_escaped.h"

namespace ranking {

using tempest::HtmlEscaped;

// A JSON string literal, quotes included.
std::string JsonString(const std::string& text);

}  // namespace ranking
