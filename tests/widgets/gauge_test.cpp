/*
 * Renders TGauge in each kind and checks chosen pixels. It checks that the percentage text is
 * drawn as the exact inverse of the shape under it and centred inside the frame. It also checks
 * which setters repaint the gauge's picture, the range errors and the defaults. Shape tests probe
 * fixed points of one render. The text tests render twice, with and without text, and compare the
 * difference with the expected text's glyphs drawn separately in the gauge's font.
 */
#include "widgets/gauge.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "case_table.h"
#include "render.h"

namespace tempest {
namespace {

using testing_support::Name;
using testing_support::PixelAt;
using testing_support::Render;

// One pixel to check and the colour expected there.
struct Probe {
    int x, y;
    QColor colour;
};

// A kind, border, percentage and the probes for that drawing; the size is 100 x 100 when a case
// gives none.
struct ShapeCase : testing_support::NamedCase {
    TGaugeKind kind;
    TBorderStyle border;
    int percent;
    std::vector<Probe> probes;
    QSize size{100, 100};
};

class GaugeShape : public testing::TestWithParam<ShapeCase> {};

const QColor kFore = Qt::red, kBack = Qt::white, kOutside = Qt::green;

// A gauge (100 x 100 unless the case says otherwise), red on white on green,
// without its text.
TEST_P(GaugeShape, DrawsTheKind) {
    const ShapeCase& c = GetParam();
    TGauge gauge;
    gauge.resize(c.size);
    gauge.SetKind(c.kind);
    gauge.SetBorderStyle(c.border);
    gauge.SetForeColor(kFore);
    gauge.SetBackColor(kBack);
    // SetColor sets the colour around the shape, which shows at the corners of the pie and needle
    // kinds.
    gauge.SetColor(kOutside);
    gauge.SetShowText(false);
    gauge.SetProgress(c.percent);
    const QImage image = Render(gauge);
    // Each failure prints the probe's coordinates.
    for (const Probe& p : c.probes) EXPECT_EQ(PixelAt(image, p.x, p.y), Name(p.colour)) << p.x << "," << p.y;
}

constexpr auto kSingle = TBorderStyle::bsSingle;
const QColor kFrame = Qt::black;

// With a single border, the frame probes expect black. The pie probes put the sector clockwise
// from 12 o'clock: at 25 % only the upper right quarter is filled, and at 75 % all but the upper
// left. At 50 % the needle points straight up, through (50, 10).
INSTANTIATE_TEST_SUITE_P(
    Table, GaugeShape,
    testing::Values(
        ShapeCase{{"text_only"}, TGaugeKind::gkText, kSingle, 30, {{50, 50, kBack}, {0, 0, kFrame}, {99, 50, kFrame}}},
        // w = 99: 49 columns from x = 1 to 48.
        ShapeCase{{"horizontal_half"},
                  TGaugeKind::gkHorizontalBar,
                  kSingle,
                  50,
                  {{1, 50, kFore}, {48, 50, kFore}, {49, 50, kBack}, {98, 50, kBack}, {0, 50, kFrame}, {50, 99, kFrame}}},
        ShapeCase{{"horizontal_empty"}, TGaugeKind::gkHorizontalBar, kSingle, 0, {{1, 50, kBack}}},
        ShapeCase{{"horizontal_full"}, TGaugeKind::gkHorizontalBar, kSingle, 100, {{1, 1, kFore}, {98, 98, kFore}, {99, 50, kFrame}}},
        // A 101-pixel gauge has w = 100: the bar ends exactly at the percentage.
        ShapeCase{{"horizontal_length_at_5_percent"},
                  TGaugeKind::gkHorizontalBar,
                  kSingle,
                  5,
                  {{4, 10, kFore}, {5, 10, kBack}},
                  {101, 20}},
        ShapeCase{{"horizontal_length_at_23_percent"},
                  TGaugeKind::gkHorizontalBar,
                  kSingle,
                  23,
                  {{22, 10, kFore}, {23, 10, kBack}},
                  {101, 20}},
        // h = 100, n = 23: the bar starts at row 100 - 23.
        ShapeCase{{"vertical_length_at_23_percent"},
                  TGaugeKind::gkVerticalBar,
                  kSingle,
                  23,
                  {{10, 77, kFore}, {10, 76, kBack}},
                  {20, 101}},
        ShapeCase{{"horizontal_no_border"},
                  TGaugeKind::gkHorizontalBar,
                  TBorderStyle::bsNone,
                  100,
                  {{0, 0, kFore}, {99, 99, kFore}}},
        // h = 99, n = 49: rows 50 to 98.
        ShapeCase{{"vertical_half"},
                  TGaugeKind::gkVerticalBar,
                  kSingle,
                  50,
                  {{50, 49, kBack}, {50, 50, kFore}, {1, 98, kFore}, {98, 98, kFore}, {50, 99, kFrame}}},
        ShapeCase{{"vertical_full"}, TGaugeKind::gkVerticalBar, kSingle, 100, {{50, 1, kFore}, {50, 0, kFrame}}},
        ShapeCase{{"pie_quarter"},
                  TGaugeKind::gkPie,
                  kSingle,
                  25,
                  {{75, 25, kFore}, {25, 25, kBack}, {25, 75, kBack}, {75, 75, kBack}, {3, 3, kOutside}}},
        ShapeCase{{"pie_three_quarters"},
                  TGaugeKind::gkPie,
                  kSingle,
                  75,
                  {{75, 25, kFore}, {75, 75, kFore}, {25, 75, kFore}, {25, 25, kBack}}},
        ShapeCase{{"pie_full"}, TGaugeKind::gkPie, kSingle, 100, {{25, 25, kFore}, {50, 3, kFore}, {96, 96, kOutside}}},
        ShapeCase{{"pie_empty"}, TGaugeKind::gkPie, kSingle, 0, {{75, 25, kBack}, {50, 50, kBack}}},
        // 200 x 100 at 20 %: the sector starts on the radial from the centre
        // (100, 50) through (193, 34), 9.8 degrees above the horizontal.
        ShapeCase{{"pie_wide_starts_on_the_radial"},
                  TGaugeKind::gkPie,
                  kSingle,
                  20,
                  {{158, 36, kFore}, {160, 43, kBack}, {105, 20, kFore}, {95, 20, kBack}},
                  {200, 100}},
        ShapeCase{{"needle_half"},
                  TGaugeKind::gkNeedle,
                  kSingle,
                  50,
                  {{50, 50, kFore}, {50, 10, kFore}, {30, 60, kBack}, {3, 3, kOutside}}},
        ShapeCase{{"needle_empty"}, TGaugeKind::gkNeedle, kSingle, 0, {{50, 50, kBack}, {70, 60, kBack}}}),
    testing_support::CaseName());

using PixelSet = std::set<std::pair<int, int>>;

// The pixels where the two images differ; each must be the exact inverse.
PixelSet InvertedPixels(const QImage& withText, const QImage& without) {
    // Pixels are compared as whole QRgb values, but the inverse check masks both to the 24 colour
    // bits, so alpha is ignored; white 0xFFFFFF against black 0x000000 passes.
    PixelSet pixels;
    for (int y = 0; y < withText.height(); ++y)
        for (int x = 0; x < withText.width(); ++x) {
            const QRgb a = withText.pixel(x, y), b = without.pixel(x, y);
            if (a == b) continue;
            EXPECT_EQ(a & 0xFFFFFF, ~b & 0xFFFFFF) << x << "," << y;
            pixels.insert({x, y});
        }
    return pixels;
}

// The pixels of the text written white on black with its box at (0, 0), in
// an image of the given device pixel ratio.
PixelSet GlyphPixels(const QFont& font, const QString& text, int ratio) {
    const QFontMetrics metrics(font);
    // The image is the text box plus 20 pixels each way, multiplied by the ratio, which leaves
    // room around the glyphs.
    QImage image(QSize(metrics.horizontalAdvance(text) + 20, metrics.height() + 20) * ratio, QImage::Format_RGB32);
    // With the device pixel ratio set, the painter works in logical units while the pixels
    // collected below are device pixels.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Drawing at the ascent puts the top of the text box on row 0.
    painter.drawText(QPoint(0, metrics.ascent()), text);
    painter.end();
    PixelSet pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != QColor(Qt::black).rgb()) pixels.insert({x, y});
    return pixels;
}

PixelSet Shifted(const PixelSet& pixels, int dx, int dy) {
    PixelSet shifted;
    for (const auto& [x, y] : pixels) shifted.insert({x + dx, y + dy});
    return shifted;
}

// The gauge kind, the progress set and then added, the text expected and the device pixel ratio to
// render at (1 unless given).
struct TextCase : testing_support::NamedCase {
    TGaugeKind kind;
    int progress, addToProgress;
    const char* text;
    int ratio = 1;
};

class GaugeText : public testing::TestWithParam<TextCase> {};

// The WaveTAK gauge: 100 x 182, black on a light grey, range 0 to 5000.
TEST_P(GaugeText, WritesThePercentageInvertedOverTheShape) {
    const TextCase& c = GetParam();
    TGauge gauge;
    gauge.resize(100, 182);
    gauge.SetKind(c.kind);
    gauge.SetBackColor(QColor(0xDB, 0xE0, 0xE5));
    // The range becomes 0 to 5000, so 2500 is 50 %, 350 is 7 %, and 5000 plus 1 stays at 100 %.
    gauge.SetMaxValue(5000);
    gauge.SetProgress(c.progress);
    gauge.AddToProgress(c.addToProgress);
    const QImage withText = Render(gauge, c.ratio);
    // The second render differs only in the text, so every changed pixel belongs to it.
    gauge.SetShowText(false);
    const PixelSet inverted = InvertedPixels(withText, Render(gauge, c.ratio));

    ASSERT_FALSE(inverted.empty());
    // The inverted pixels are exactly the glyphs of the text, somewhere.
    QFont font = gauge.font();
    // The reference glyphs are drawn without antialiasing so that each pixel is fully on or off,
    // as exact inversions are.
    font.setStyleStrategy(QFont::NoAntialias);
    const PixelSet glyphs = GlyphPixels(font, c.text, c.ratio);
    ASSERT_FALSE(glyphs.empty());
    // Pairs order by x first, so the smallest elements give the leftmost pixels, while the top
    // comes from a separate search by y; the two offsets place the reference glyphs over the
    // inverted ones.
    const int left = std::min_element(inverted.begin(), inverted.end())->first -
                     std::min_element(glyphs.begin(), glyphs.end())->first;
    const auto topOf = [](const PixelSet& set) {
        return std::min_element(set.begin(), set.end(), [](auto& a, auto& b) { return a.second < b.second; })->second;
    };
    const int top = topOf(inverted) - topOf(glyphs);
    EXPECT_EQ(inverted, Shifted(glyphs, left, top));
    // Its box (at whole logical pixels) is centred in the frame's inside
    // (1 .. 98, 1 .. 180), the odd pixels to the right and below.
    EXPECT_EQ(left % c.ratio, 0);
    EXPECT_EQ(top % c.ratio, 0);
    const QFontMetrics metrics(font);
    // Gaps are counted in logical pixels from the box to the inside edges, 1 and 98 across and 1
    // and 180 down. An advance of 20 at left 40 gives 39 on each side; at left 39 it gives 38 and
    // 40.
    const int rightGap = 98 - (left / c.ratio + metrics.horizontalAdvance(c.text) - 1), leftGap = left / c.ratio - 1;
    const int bottomGap = 180 - (top / c.ratio + metrics.height() - 1), topGap = top / c.ratio - 1;
    EXPECT_GE(rightGap - leftGap, 0);
    EXPECT_LE(rightGap - leftGap, 2);
    EXPECT_GE(bottomGap - topGap, 0);
    EXPECT_LE(bottomGap - topGap, 2);
}

INSTANTIATE_TEST_SUITE_P(Table, GaugeText,
                         testing::Values(TextCase{{"half_vertical"}, TGaugeKind::gkVerticalBar, 2500, 0, "50%"},
                                         TextCase{{"half_horizontal"}, TGaugeKind::gkHorizontalBar, 2500, 0, "50%"},
                                         TextCase{{"add_at_the_end_stays_full"}, TGaugeKind::gkVerticalBar, 5000, 1,
                                                  "100%"},
                                         TextCase{{"text_kind"}, TGaugeKind::gkText, 0, 350, "7%"},
                                         // Written per device pixel, not scaled up from the logical size.
                                         TextCase{{"half_vertical_at_ratio_2"}, TGaugeKind::gkVerticalBar, 2500, 0,
                                                  "50%", 2},
                                         TextCase{{"text_kind_at_ratio_2"}, TGaugeKind::gkText, 0, 350, "7%", 2}),
                         testing_support::CaseName());

// The default colours are black on white, so text over the bar turns white and text over the
// background turns black; both must appear within rows 70 to 109.
TEST(Gauge, TextOverTheBarEdgeInvertsBothParts) {
    TGauge gauge;
    gauge.resize(100, 182);
    gauge.SetKind(TGaugeKind::gkVerticalBar);
    gauge.SetMaxValue(5000);
    gauge.SetProgress(2500);  // the bar's top edge at y = 91, through the text
    const QImage image = Render(gauge);
    int whiteOnBar = 0, blackOnBack = 0;
    for (int y = 70; y < 110; ++y)
        for (int x = 1; x < 99; ++x) {
            // Rows from 91 down belong to the bar, the rest to the background.
            const bool onBar = y >= 91;
            whiteOnBar += onBar && image.pixelColor(x, y) == Qt::white;
            blackOnBack += !onBar && image.pixelColor(x, y) == Qt::black;
        }
    EXPECT_GT(whiteOnBar, 0);
    EXPECT_GT(blackOnBack, 0);
}

// A setter call and whether it must repaint the picture.
struct RepaintCase : testing_support::NamedCase {
    std::function<void(TGauge&)> set;
    bool repaints;
};

class GaugeRepaint : public testing::TestWithParam<RepaintCase> {};

// A shown pie gauge whose parent turns blue: the picture keeps the old
// colour outside the pie until something repaints it.
TEST_P(GaugeRepaint, SettersRepaintAsTheirRuleSays) {
    QWidget window;
    TGauge gauge(&window);
    gauge.SetKind(TGaugeKind::gkPie);
    gauge.SetProgress(10);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::blue);
    window.setPalette(palette);
    const QPoint outsideThePie(3, 3);
    // The picture must not have the blue yet, so a blue pixel afterwards can only come from a
    // repaint caused by the setter.
    ASSERT_NE(gauge.Picture().pixelColor(outsideThePie), QColor(Qt::blue));

    GetParam().set(gauge);
    EXPECT_EQ(gauge.Picture().pixelColor(outsideThePie) == QColor(Qt::blue), GetParam().repaints);
}

// SetMinValue, SetMaxValue and AddToProgress repaint even when nothing changes; SetProgress with
// the same value and SetKind with the same kind do not.
INSTANTIATE_TEST_SUITE_P(
    Table, GaugeRepaint,
    testing::Values(RepaintCase{{"min_value_unchanged"}, [](TGauge& g) { g.SetMinValue(0); }, true},
                    RepaintCase{{"max_value_unchanged"}, [](TGauge& g) { g.SetMaxValue(100); }, true},
                    RepaintCase{{"add_nothing"}, [](TGauge& g) { g.AddToProgress(0); }, true},
                    RepaintCase{{"progress_unchanged"}, [](TGauge& g) { g.SetProgress(10); }, false},
                    RepaintCase{{"kind_unchanged"}, [](TGauge& g) { g.SetKind(TGaugeKind::gkPie); }, false}),
    testing_support::CaseName());

TEST(Gauge, RangeErrorsLeaveTheGaugeAsItWas) {
    TGauge gauge;
    // The defaults are 0 to 100, so a maximum of -1 and a minimum of 101 both fall on the wrong
    // side.
    EXPECT_THROW(gauge.SetMaxValue(-1), ValueRangeError);
    EXPECT_THROW(gauge.SetMinValue(101), ValueRangeError);
    EXPECT_EQ(gauge.MinValue(), 0);
    EXPECT_EQ(gauge.MaxValue(), 100);
}

TEST(Gauge, HasTheTabledDefaults) {
    // These are the kind, colours, text and border that the shape and text tests change from.
    const TGauge gauge;
    EXPECT_EQ(gauge.size(), QSize(100, 100));
    EXPECT_EQ(gauge.Kind(), TGaugeKind::gkHorizontalBar);
    EXPECT_EQ(Name(gauge.ForeColor()), Name(Qt::black));
    EXPECT_EQ(Name(gauge.BackColor()), Name(Qt::white));
    EXPECT_TRUE(gauge.ShowText());
    EXPECT_EQ(gauge.BorderStyle(), TBorderStyle::bsSingle);
}

}  // namespace
}  // namespace tempest
