#include "sysinfo/processor_ranking.h"

#include <gtest/gtest.h>

namespace tempest::sysinfo {
namespace {

// Two samples of four processors: 3 idled 40 ticks, 1 idled 30, 0 and 2 idled 10.
constexpr std::string_view kBefore =
    "cpu  0 0 0 0\ncpu0 5 0 0 100 0\ncpu1 5 0 0 100 0\ncpu2 5 0 0 100 0\ncpu3 5 0 0 100 0\n";
constexpr std::string_view kAfter =
    "cpu  0 0 0 0\ncpu0 35 0 0 110 0\ncpu1 5 0 0 125 5\ncpu2 35 0 0 110 0\ncpu3 5 0 0 140 0\n";

TEST(RankProcessorsByIdle, OrdersFromTheIdlestToTheBusiest) {
    const struct {
        std::string_view before, after;
        std::vector<int> allowed;
        int current;
        std::vector<int> ranking;
    } cases[] = {
        {kBefore, kAfter, {0, 1, 2, 3}, 0, {3, 1, 0, 2}},
        {kBefore, kAfter, {0, 1, 2}, 2, {1, 0, 2}},  // only what the thread may use
        {kBefore, kAfter, {0, 2}, 2, {2, 0}},        // the current one leads its equals
        {kBefore, kAfter, {0, 1, 2, 3}, -1, {3, 1, 0, 2}},
        // Within a tick of the idlest the thread stays where it is.
        {"cpu0 0 0 0 10\ncpu1 0 0 0 10\n", "cpu0 0 0 0 20\ncpu1 0 0 0 21\n", {0, 1}, 0, {0, 1}},
        {"cpu0 0 0 0 10\ncpu1 0 0 0 10\n", "cpu0 0 0 0 20\ncpu1 0 0 0 22\n", {0, 1}, 0, {1, 0}},
        // A processor missing from a sample, or a counter that went back, cannot win.
        {kBefore, "cpu0 0 0 0 150\ncpu1 0 0 0 50\n", {0, 1, 2}, 1, {0, 1, 2}},
        // Unreadable samples: all alike, the current one first.
        {"", "", {0, 1, 2}, 1, {1, 0, 2}},
        {"", "", {0, 1, 2}, 5, {0, 1, 2}},
        {kBefore, kAfter, {}, 0, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RankProcessorsByIdle(c.before, c.after, c.allowed, c.current), c.ranking)
            << c.after << " current " << c.current;
    }
}

}  // namespace
}  // namespace tempest::sysinfo
