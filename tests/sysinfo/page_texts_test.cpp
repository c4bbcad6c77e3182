/*
 * Checks the text helpers for the system info page. These are the processor label with its clock,
 * the signature and memory labels joined by "  |  ", the used-memory percentage and the load
 * percentage.
 */
#include "sysinfo/page_texts.h"

#include <gtest/gtest.h>

namespace tempest::sysinfo {
namespace {

TEST(ProcessorLabelText, RoundsTheClockToEven) {
    const struct {
        double mhz;
        std::string_view text;
    } cases[] = {
        {1666.7, "AMD Athlon XP 2000+ @ 1667 MHz"}, {1000.5, "AMD Athlon XP 2000+ @ 1000 MHz"},
        {1001.5, "AMD Athlon XP 2000+ @ 1002 MHz"}, {1000.49, "AMD Athlon XP 2000+ @ 1000 MHz"},
        {0.0, "AMD Athlon XP 2000+ @ 0 MHz"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProcessorLabelText("AMD Athlon XP 2000+", c.mhz), c.text) << c.mhz;
}

TEST(PageTexts, ComposeTheBarSeparatedLines) {
    EXPECT_EQ(SignatureLabelText({15, 2, 9}), "Family: 15  |  Model: 2  |  Stepping: 9");
    EXPECT_EQ(SignatureLabelText({6, 8, 1}), "Family: 6  |  Model: 8  |  Stepping: 1");
    // The total label carries the trailing separator, so it can be followed directly by the free
    // label.
    EXPECT_EQ(TotalMemoryLabelText(512) + FreeMemoryLabelText(128), "512 MB RAM total  |  128 MB RAM frei");
}

// The percentage is (total - free) * 100 / total, truncated, so 3 and 1 give 200 / 3 = 66. A total
// of 0 gives 0 instead of a division by zero.
TEST(UsedMemoryPercent, TruncatesAndSurvivesAnUnknownTotal) {
    const struct {
        std::int64_t total;
        std::int64_t free;
        int percent;
    } cases[] = {
        {512, 128, 75},
        {3, 1, 66},  // 66.67 truncated
        {512, 512, 0},
        {0, 0, 0},  // memory could not be read
    };
    for (const auto& c : cases) EXPECT_EQ(UsedMemoryPercent(c.total, c.free), c.percent) << c.total << '/' << c.free;
}

TEST(LoadPercent, RoundsTiesToEvenWithoutClamping) {
    const struct {
        double usage;
        std::int64_t percent;
    } cases[] = {{0.125, 12}, {0.375, 38}, {-0.02, -2}, {1.03, 103}, {0.25, 25}, {0.0, 0}};
    for (const auto& c : cases) EXPECT_EQ(LoadPercent(c.usage), c.percent) << c.usage;
}

}  // namespace
}  // namespace tempest::sysinfo
