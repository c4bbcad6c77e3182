#pragma once

#include <cstdint>
#include <string>

namespace tempest::sysinfo {

// "<hours>h <minutes>m <seconds>s" without leading zeros. A 64-bit count,
// so uptimes past 2^31 ms (24.8 days) do not turn negative.
std::string UptimeText(std::int64_t milliseconds);

// Milliseconds since boot, suspended time included.
std::int64_t UptimeMilliseconds();

std::string WindowsUptimeText();

}  // namespace tempest::sysinfo
