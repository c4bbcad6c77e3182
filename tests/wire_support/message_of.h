#pragma once

#include <functional>
#include <string>

#include "rtl/exception.h"

// The message of the Error that action raises, or "(nothing raised)"; any
// other exception escapes and fails the test.
template <typename Error = cvwire::Exception>
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.Message();
    }
    return "(nothing raised)";
}
