/*
 * Checks that UptimeText turns a millisecond count into whole hours, minutes and seconds, dropping
 * any leftover milliseconds.
 */
#include "sysinfo/uptime.h"

#include <gtest/gtest.h>

namespace tempest::sysinfo {
namespace {

// For example, 2,147,483,648 ms is 2,147,483 s: 596 h take 2,145,600 s, leaving 1,883 s, which is
// 31 min and 23 s; 999 ms still reads 0 s.
TEST(UptimeText, WritesHoursMinutesSecondsWithoutLeadingZeros) {
    const struct {
        std::int64_t milliseconds;
        std::string_view text;
    } cases[] = {
        {90'061'000, "25h 1m 1s"},
        {0, "0h 0m 0s"},
        {999, "0h 0m 0s"},
        {3'599'999, "0h 59m 59s"},
        {3'600'000, "1h 0m 0s"},
        // Past 2^31 ms (24.8 days) the count stays positive.
        {2'147'483'648, "596h 31m 23s"},
        {100LL * 24 * 3'600'000 + 61'000, "2400h 1m 1s"},
    };
    for (const auto& c : cases) EXPECT_EQ(UptimeText(c.milliseconds), c.text) << c.milliseconds;
}

}  // namespace
}  // namespace tempest::sysinfo
