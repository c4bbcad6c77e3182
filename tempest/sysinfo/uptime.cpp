/*
 * Formats milliseconds as hours, minutes and whole seconds, and reads milliseconds since boot from
 * the boot-time clock, returning 0 if that read fails.
 */
#include "sysinfo/uptime.h"

#include <time.h>

namespace tempest::sysinfo {

std::string UptimeText(std::int64_t milliseconds) {
    constexpr std::int64_t kHour = 3'600'000;
    constexpr std::int64_t kMinute = 60'000;
    constexpr std::int64_t kSecond = 1'000;
    // Example: 3,725,000 ms leaves 125,000 within the hour, giving 1h 2m 5s.
    const std::int64_t withinHour = milliseconds % kHour;
    return std::to_string(milliseconds / kHour) + "h " + std::to_string(withinHour / kMinute) + "m " +
           std::to_string(withinHour % kMinute / kSecond) + "s";
}

std::int64_t UptimeMilliseconds() {
    timespec now{};
    if (::clock_gettime(CLOCK_BOOTTIME, &now) != 0) return 0;
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

std::string WindowsUptimeText() { return UptimeText(UptimeMilliseconds()); }

}  // namespace tempest::sysinfo
