#include "rtl/time_text.h"

#include <gtest/gtest.h>

using namespace cvwire;

TEST(TimeToStr, FormatsTheFractionOfTheDay) {
    const struct {
        double days;
        const char* text;
    } cases[] = {
        {0.0, "0:00:00"},
        {13312.0 / 86400, "3:41:52"},
        {3882483712.0 / 86400, "3:41:52"},  // a Time server's count of seconds since 1900
        {0.5, "12:00:00"},
        {1.75, "18:00:00"},
        {86399.0 / 86400, "23:59:59"},
        {86399.9996 / 86400, "0:00:00"},  // rounds to a whole day
        {(3600 + 0.4996) / 86400, "1:00:00"},  // milliseconds are dropped, not rounded into seconds
        {-1.25, "6:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeToStr(c.days), c.text) << c.days;
}
