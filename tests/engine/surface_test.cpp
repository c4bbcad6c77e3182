/*
 * Exercises Surface drawing through its pixel reads. It covers lines that include their start
 * pixel but not their end and are clipped at the edges, rectangle outlines, and reads and writes
 * off the surface. It also covers clearing and the frame hook's once-per-batch call. BlackPixels
 * collects every black pixel, so each case compares a whole set of coordinates.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/surface.h"

namespace tempest {
namespace {

// Scans every row and column, so any stray black pixel shows up in the set, not just the expected
// ones.
std::set<std::pair<int, int>> BlackPixels(const Surface& surface) {
    std::set<std::pair<int, int>> black;
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            if (surface.GetPixel(x, y) == kBlack) black.insert({x, y});
        }
    }
    return black;
}

using Pixels = std::set<std::pair<int, int>>;

TEST(Surface, LinesIncludeTheStartAndExcludeTheEnd) {
    struct Case { int x0, y0, x1, y1; Pixels expected; };
    const Case cases[] = {
        {2, 5, 2, 2, {{2, 5}, {2, 4}, {2, 3}}},         // up
        {2, 2, 2, 4, {{2, 2}, {2, 3}}},                 // down
        {1, 1, 4, 1, {{1, 1}, {2, 1}, {3, 1}}},         // right
        {4, 1, 1, 1, {{4, 1}, {3, 1}, {2, 1}}},         // left
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},         // diagonal
        {3, 3, 3, 3, {}},                               // zero length
        {1, 9, 1, 5, {{1, 7}, {1, 6}}},                 // from below the surface: clipped
        {-2, 0, 2, 0, {{0, 0}, {1, 0}}},                // from the left of it
    };
    // Each case draws on a fresh 8 by 8 surface. For 1,9 to 1,5 the steps at y 9 and 8 fall
    // outside, and y 5 is the excluded end, which leaves 7 and 6.
    for (const Case& c : cases) {
        Surface surface(8, 8);
        surface.SetPenColour(kBlack);
        surface.Line(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(BlackPixels(surface), c.expected) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    }
}

TEST(Surface, RectangleOutlineStopsInsideRightAndBottom) {
    Surface surface(5, 4);
    surface.RectangleOutline(0, 0, 5, 4);
    Pixels expected;
    for (int x = 0; x < 5; ++x) expected.insert({x, 0}), expected.insert({x, 3});
    for (int y = 0; y < 4; ++y) expected.insert({0, y}), expected.insert({4, y});
    EXPECT_EQ(BlackPixels(surface), expected);
}

TEST(Surface, OutsideReadsAreNotBlackAndWritesAreDropped) {
    Surface surface(3, 2, kBlack);
    // The point 350,200 lies far outside this 3 by 2 surface. After the loop all 6 pixels must
    // still be black, which shows the outside writes were dropped.
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, 2}, {0, -1}, {350, 200}}) {
        EXPECT_EQ(surface.GetPixel(x, y), kInvalidColour);
        surface.SetPixel(x, y, 0x777777);
    }
    EXPECT_EQ(BlackPixels(surface).size(), 6u);
    surface.Clear();
    EXPECT_EQ(surface.GetPixel(2, 1), kPageBackground);
}

// The host learns of drawing once per batch of writes; without a hook nothing is called.
TEST(Surface, FrameHookFiresOncePerBatchOfWrites) {
    struct CountingHook final : FrameHook {
        void Drawn(const Surface&) override { ++calls; }
        int calls = 0;
    } hook;
    Surface surface(10, 10);
    surface.SetFrameHook(&hook);
    // Three full batches of single-pixel writes must give exactly three hook calls.
    for (std::size_t i = 0; i < 3 * kWritesPerFrameCheck; ++i) surface.SetPixel(1, 1, kBlack);
    EXPECT_EQ(hook.calls, 3);
    for (std::size_t i = 0; i < kWritesPerFrameCheck; ++i) surface.Line(0, 0, 9, 0);  // a straight line counts once
    EXPECT_EQ(hook.calls, 4);
    surface.SetFrameHook(nullptr);
    for (std::size_t i = 0; i < 3 * kWritesPerFrameCheck; ++i) surface.SetPixel(1, 1, kBlack);
    EXPECT_EQ(hook.calls, 4);
}

}  // namespace
}  // namespace tempest
