/*
 * Collects the Linux distribution name and kernel release and formats the operating-system line;
 * other platforms get their name from the Windows version table.
 */
#include "sysinfo/os_version.h"

#include <sys/utsname.h>

#include "sysinfo/file_reader.h"
#include "sysinfo/os_release_parser.h"

namespace tempest::sysinfo {
namespace {

// os-release documents "Linux" as the name to assume when none is given.
constexpr const char* kDefaultDistribution = "Linux";

std::string DistributionName() {
    // The first file that reads and holds a non-empty PRETTY_NAME wins; a file that exists but
    // lacks one falls through to the next file.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        if (const auto text = ReadTextFile(path)) {
            if (auto prettyName = ParsePrettyName(*text)) return std::move(*prettyName);
        }
    }
    return kDefaultDistribution;
}

std::string KernelRelease() {
    utsname names{};
    // When uname fails the release stays empty, and the label then leaves out the kernel part.
    if (::uname(&names) != 0) return {};
    return names.release;
}

}  // namespace

std::string OperatingSystemLabelText(const OsVersionInfo& version) {
    if (version.platform != PlatformId::Linux) {
        return "Microsoft " + WindowsVersionName(version.platform, version.major, version.minor, version.servicePack);
    }
    // An empty distribution falls back to "Linux", so an empty distribution with kernel "6.1.0"
    // gives "Linux, Kernel 6.1.0".
    std::string text = version.distribution.empty() ? std::string(kDefaultDistribution) : version.distribution;
    if (!version.kernelRelease.empty()) text += ", Kernel " + version.kernelRelease;
    return text;
}

OsVersionInfo QueryOsVersion() {
    OsVersionInfo version;
    version.platform = PlatformId::Linux;
    version.distribution = DistributionName();
    version.kernelRelease = KernelRelease();
    return version;
}

}  // namespace tempest::sysinfo
