#include <gtest/gtest.h>

#include "engine/pump.h"
#include "spy_view.h"

namespace tempest {
namespace {

using testing::CountingPump;
using testing::ScriptedClock;

// Each tick-count reading advances the scripted clock by 1 ms.
TEST(Delay, ReturnsOnceMoreThanTheWaitHasPassed) {
    struct Case { std::uint32_t startTick; std::uint16_t ms; };
    for (Case c : {Case{1000, 1}, Case{1000, 0}, Case{1000, 2000}, Case{0xFFFFFFFEu, 5}, Case{0xFFFFFFFFu, 1}}) {
        ScriptedClock clock;
        clock.tick = c.startTick;
        CountingPump pump;
        Delay(clock, pump, c.ms);
        // The last reading returned start + ms + 1, the first one past the wait.
        EXPECT_EQ(std::uint32_t(clock.tick - c.startTick), std::uint32_t(c.ms) + 2u) << c.startTick << "+" << c.ms;
        EXPECT_EQ(pump.calls, c.ms);
    }
}

}  // namespace
}  // namespace tempest
