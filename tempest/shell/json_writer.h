#pragma once

#include <string>

namespace tempest {

// A JSON string literal for text in UTF-8.
std::string JsonString(const std::string& text);

}  // namespace tempest
