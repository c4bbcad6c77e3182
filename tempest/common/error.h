#pragma once

#include <stdexcept>

namespace tempest {

// A failure the user sees in the error box, with its German text.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tempest
