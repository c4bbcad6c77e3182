#pragma once

#include <string>
#include <string_view>

namespace tempest::sysinfo {

enum class PlatformId { Windows9x, WindowsNt, Linux };

// The readable name from the version table, followed by one blank and the
// service-pack text when that is not empty; "Unbekannte Version" for any
// combination the table lacks (every Linux one among them).
std::string WindowsVersionName(PlatformId platform, int major, int minor, std::string_view servicePack);

}  // namespace tempest::sysinfo
