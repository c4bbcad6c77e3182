#pragma once

#include <stdexcept>

namespace tempest::sysinfo {

// Raised by the load sampler; carries the text the error box shows.
class SysInfoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tempest::sysinfo
