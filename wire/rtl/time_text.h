#pragma once

#include <string>

#include "rtl/export.h"

namespace cvwire {

// The framework's time-of-day text of a date-time value in days: the fraction
// of the day (of its magnitude, for values before the epoch) rounded to the
// millisecond and shown in the default long time format "h:mm:ss" (24 hours,
// hours without a leading zero, milliseconds dropped). 13,312 seconds into a
// day read "3:41:52"; a fraction that rounds up to a whole day reads "0:00:00".
CVWIRE_API std::string TimeToStr(double dateTime);

}  // namespace cvwire
