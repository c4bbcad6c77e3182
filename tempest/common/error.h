#pragma once

#include <stdexcept>
#include <string>

namespace tempest {

// A failure the user sees in the error box, with its German text.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An error's text as the error box shows it: a "." is appended when the last
// character sorts after ".", so "…Null" gets one and "…!" or "…)" do not.
inline std::string ErrorBoxText(std::string text) {
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

}  // namespace tempest
