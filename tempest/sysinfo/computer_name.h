#pragma once

#include <string>

namespace tempest::sysinfo {

// The host name; empty when the system cannot tell it.
std::string ComputerName();

}  // namespace tempest::sysinfo
