#pragma once

#include <string>

namespace ranking {

// Text for HTML element content and quoted attribute values.
std::string EscapeHtml(const std::string& text);
// A JSON string literal, quotes included.
std::string JsonString(const std::string& text);

}  // namespace ranking
