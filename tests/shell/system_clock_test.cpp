#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "shell/system_clock.h"

namespace tempest {
namespace {

// Sets the time zone for the test's duration and restores the one before.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        Set(zone);
    }
    ~TimeZone() {
        if (previous_) {
            Set(previous_->c_str());
        } else {
            unsetenv("TZ");
            tzset();
        }
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;
    void Set(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

// A step that spans midnight or a change of summer time sees the local time
// jump; its time must still be what passed. Here the zone moves twelve hours
// between two readings.
TEST(SystemClock, StepTimesIgnoreTheLocalTimeOfDay) {
    SystemClock clock;
    TimeZone zone("UTC0");
    const double t0 = clock.TimeOfDay();
    zone.Set("EAST-12");
    const double t1 = clock.TimeOfDay();
    zone.Set("WEST+12");
    const double t2 = clock.TimeOfDay();
    constexpr double kMinute = 60.0 / 86400.0;  // far more than two readings take, however busy the machine
    EXPECT_GE(t1, t0);
    EXPECT_LT(t1 - t0, kMinute);
    EXPECT_GE(t2, t1);
    EXPECT_LT(t2 - t1, kMinute);
}

}  // namespace
}  // namespace tempest
