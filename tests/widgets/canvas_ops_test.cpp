/*
 * Checks that LineExclusive draws from its start point up to, but not including, its end point. It
 * covers each direction and a steep line, on a black image where every white pixel counts as
 * drawn.
 */
#include "widgets/canvas_ops.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <set>
#include <utility>

#include "case_table.h"

namespace tempest {
namespace {

struct LineCase : testing_support::NamedCase {
    QPoint from, to;
    std::set<std::pair<int, int>> pixels;
};

class LineExclusiveTable : public testing::TestWithParam<LineCase> {};

TEST_P(LineExclusiveTable, CoversTheStartButNotTheEnd) {
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The painter lives in its own block, so it finishes painting before the pixels are read.
        QPainter painter(&image);
        LineExclusive(painter, GetParam().from, GetParam().to, Qt::white);
    }
    std::set<std::pair<int, int>> drawn;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == Qt::white) drawn.insert({x, y});
    EXPECT_EQ(drawn, GetParam().pixels);
}

// The steep case runs from (7, 5) to (4, 9): rows 5 to 8 each get one pixel and row 9 is left out.
// A line whose start equals its end draws nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, LineExclusiveTable,
    testing::Values(LineCase{{"rightwards"}, {2, 3}, {5, 3}, {{2, 3}, {3, 3}, {4, 3}}},
                    LineCase{{"leftwards"}, {5, 3}, {2, 3}, {{5, 3}, {4, 3}, {3, 3}}},
                    LineCase{{"downwards"}, {1, 1}, {1, 4}, {{1, 1}, {1, 2}, {1, 3}}},
                    LineCase{{"upwards"}, {1, 4}, {1, 1}, {{1, 4}, {1, 3}, {1, 2}}},
                    LineCase{{"diagonal"}, {1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
                    // One pixel per row, like the comma's tail.
                    LineCase{{"steep"}, {7, 5}, {4, 9}, {{7, 5}, {6, 6}, {5, 7}, {5, 8}}},
                    LineCase{{"single_point"}, {3, 3}, {3, 3}, {}}),
    testing_support::CaseName());

}  // namespace
}  // namespace tempest
