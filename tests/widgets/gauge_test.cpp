#include "widgets/gauge.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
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

struct Probe {
    int x, y;
    QColor colour;
};

struct ShapeCase : testing_support::NamedCase {
    TGaugeKind kind;
    TBorderStyle border;
    int percent;
    std::vector<Probe> probes;
};

class GaugeShape : public testing::TestWithParam<ShapeCase> {};

const QColor kFore = Qt::red, kBack = Qt::white, kOutside = Qt::green;

// A 100 x 100 gauge, red on white on green, without its text.
TEST_P(GaugeShape, DrawsTheKind) {
    const ShapeCase& c = GetParam();
    TGauge gauge;
    gauge.SetKind(c.kind);
    gauge.SetBorderStyle(c.border);
    gauge.SetForeColor(kFore);
    gauge.SetBackColor(kBack);
    gauge.SetColor(kOutside);
    gauge.SetShowText(false);
    gauge.SetProgress(c.percent);
    const QImage image = Render(gauge);
    for (const Probe& p : c.probes) EXPECT_EQ(PixelAt(image, p.x, p.y), Name(p.colour)) << p.x << "," << p.y;
}

constexpr auto kSingle = TBorderStyle::bsSingle;
const QColor kFrame = Qt::black;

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

// The pixels of the text written white on black with its box at (0, 0).
PixelSet GlyphPixels(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 20, metrics.height() + 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::white);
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

struct TextCase : testing_support::NamedCase {
    TGaugeKind kind;
    int progress, addToProgress;
    const char* text;
};

class GaugeText : public testing::TestWithParam<TextCase> {};

// The WaveTAK gauge: 100 x 182, black on a light grey, range 0 to 5000.
TEST_P(GaugeText, WritesThePercentageInvertedOverTheShape) {
    const TextCase& c = GetParam();
    TGauge gauge;
    gauge.resize(100, 182);
    gauge.SetKind(c.kind);
    gauge.SetBackColor(QColor(0xDB, 0xE0, 0xE5));
    gauge.SetMaxValue(5000);
    gauge.SetProgress(c.progress);
    gauge.AddToProgress(c.addToProgress);
    const QImage withText = Render(gauge);
    gauge.SetShowText(false);
    const PixelSet inverted = InvertedPixels(withText, Render(gauge));

    ASSERT_FALSE(inverted.empty());
    // The inverted pixels are exactly the glyphs of the text, somewhere.
    QFont font = gauge.font();
    font.setStyleStrategy(QFont::NoAntialias);
    const PixelSet glyphs = GlyphPixels(font, c.text);
    ASSERT_FALSE(glyphs.empty());
    const int left = std::min_element(inverted.begin(), inverted.end())->first -
                     std::min_element(glyphs.begin(), glyphs.end())->first;
    const auto topOf = [](const PixelSet& set) {
        return std::min_element(set.begin(), set.end(), [](auto& a, auto& b) { return a.second < b.second; })->second;
    };
    const int top = topOf(inverted) - topOf(glyphs);
    EXPECT_EQ(inverted, Shifted(glyphs, left, top));
    // Its box is centred in the frame's inside (1 .. 98, 1 .. 180), the odd pixels to the right and below.
    const QFontMetrics metrics(font);
    const int rightGap = 98 - (left + metrics.horizontalAdvance(c.text) - 1), leftGap = left - 1;
    const int bottomGap = 180 - (top + metrics.height() - 1), topGap = top - 1;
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
                                         TextCase{{"text_kind"}, TGaugeKind::gkText, 0, 350, "7%"}),
                         testing_support::CaseName());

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
            const bool onBar = y >= 91;
            whiteOnBar += onBar && image.pixelColor(x, y) == Qt::white;
            blackOnBack += !onBar && image.pixelColor(x, y) == Qt::black;
        }
    EXPECT_GT(whiteOnBar, 0);
    EXPECT_GT(blackOnBack, 0);
}

TEST(Gauge, RangeErrorsLeaveTheGaugeAsItWas) {
    TGauge gauge;
    EXPECT_THROW(gauge.SetMaxValue(-1), ValueRangeError);
    EXPECT_THROW(gauge.SetMinValue(101), ValueRangeError);
    EXPECT_EQ(gauge.MinValue(), 0);
    EXPECT_EQ(gauge.MaxValue(), 100);
}

TEST(Gauge, HasTheTabledDefaults) {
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
