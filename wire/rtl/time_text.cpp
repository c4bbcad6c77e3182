/*
 * Formats the time of day of a day count as h:mm:ss: the fraction becomes whole milliseconds, then
 * hours, minutes and seconds.
 */
#include "rtl/time_text.h"

#include <cmath>
#include <cstdio>

namespace cvwire {

std::string TimeToStr(double dateTime) {
    constexpr long long kMillisecondsPerDay = 86'400'000;
    const double fraction = std::fabs(dateTime - std::trunc(dateTime));
    // The modulo turns 0.9999999999's rounding to 86,400,000 back into 0.
    const long long milliseconds = std::llround(fraction * kMillisecondsPerDay) % kMillisecondsPerDay;
    const long long seconds = milliseconds / 1000;
    char text[16];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

}  // namespace cvwire
