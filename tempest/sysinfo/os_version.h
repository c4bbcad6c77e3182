#pragma once

#include <string>

#include "sysinfo/windows_version.h"

namespace tempest::sysinfo {

// What the system reports about itself: the platform and version that the
// version table knows, or on Linux the distribution and kernel.
struct OsVersionInfo {
    PlatformId platform = PlatformId::Linux;
    int major = 0;
    int minor = 0;
    std::string servicePack;
    std::string distribution;   // Linux: PRETTY_NAME of os-release
    std::string kernelRelease;  // Linux: release reported by uname
};

// The value beside "Betriebssystem:". Windows platforms get "Microsoft " and
// the table name; Linux, which the table cannot name, gets its distribution
// and kernel ("Debian GNU/Linux 12 (bookworm), Kernel 6.1.0-9-amd64").
std::string OperatingSystemLabelText(const OsVersionInfo& version);

// Reads /etc/os-release (or /usr/lib/os-release) and uname.
OsVersionInfo QueryOsVersion();

}  // namespace tempest::sysinfo
