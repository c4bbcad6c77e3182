/*
 * Maps a platform with a major and minor version to a readable name by a linear search of a fixed
 * table, falling back to "Unbekannte Version", then appends the service-pack text after one blank
 * when that text is not empty.
 */
#include "sysinfo/windows_version.h"

#include <array>

namespace tempest::sysinfo {
namespace {

struct VersionRow {
    PlatformId platform;
    int major;
    int minor;
    std::string_view name;
};

constexpr std::array<VersionRow, 8> kVersions{{
    {PlatformId::Windows9x, 4, 0, "Windows 95"},
    {PlatformId::Windows9x, 4, 10, "Windows 98"},
    {PlatformId::Windows9x, 4, 90, "Windows Me"},
    {PlatformId::WindowsNt, 3, 51, "Windows NT 3.51"},
    {PlatformId::WindowsNt, 4, 0, "Windows NT 4"},
    {PlatformId::WindowsNt, 5, 0, "Windows 2000"},
    {PlatformId::WindowsNt, 5, 1, "Windows XP"},
    {PlatformId::WindowsNt, 5, 2, "Windows .NET Server"},
}};

std::string_view TableName(PlatformId platform, int major, int minor) {
    for (const VersionRow& row : kVersions) {
        // All three fields must match, and the first matching row wins.
        if (row.platform == platform && row.major == major && row.minor == minor) return row.name;
    }
    return "Unbekannte Version";
}

}  // namespace

std::string WindowsVersionName(PlatformId platform, int major, int minor, std::string_view servicePack) {
    std::string name(TableName(platform, major, minor));
    if (!servicePack.empty()) {
        name += ' ';
        name += servicePack;
    }
    return name;
}

}  // namespace tempest::sysinfo
