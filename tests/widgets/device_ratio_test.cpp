/*
 * Renders widgets at device pixel ratio 2 and checks two rules. Digits, pies and percentage text
 * are drawn for the device, so some 2 x 2 blocks mix colours. Meters, bars and a captionless
 * button must equal their ratio-1 image with each pixel doubled. Each case builds its widget
 * through a factory, so every test run gets a fresh widget.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "case_table.h"
#include "render.h"
#include "widgets/aol_button.h"
#include "widgets/gauge.h"
#include "widgets/led_display.h"
#include "widgets/led_meter.h"

namespace tempest {
namespace {

using testing_support::Render;

// A factory for one configured widget; the unique_ptr keeps the widget alive while it is rendered.
struct RatioCase : testing_support::NamedCase {
    std::function<std::unique_ptr<QWidget>()> make;
};

// The 2 x 2 blocks of an image at ratio 2 that are not one colour: detail
// finer than a logical pixel, which an image scaled up from ratio 1 lacks.
int FineBlocks(const QImage& image) {
    int fine = 0;
    // Stepping by 2 from 0 visits each whole block; an odd last row or column has no partner and
    // is skipped.
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb p = image.pixel(x, y);
            // The comparison gives 0 or 1, so a block counts once however many of its pixels
            // differ.
            fine += image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p || image.pixel(x + 1, y + 1) != p;
        }
    return fine;
}

class DrawnAtTheDeviceRatio : public testing::TestWithParam<RatioCase> {};

// Digits, pie and percentage are drawn for the device, not scaled up.
TEST_P(DrawnAtTheDeviceRatio, ShowsDetailFinerThanALogicalPixel) {
    const auto widget = GetParam().make();
    EXPECT_GT(FineBlocks(Render(*widget, 2)), 0);
}

// The bevel is switched off, leaving the digits of 2400.5 as what is drawn.
std::unique_ptr<QWidget> Display(TSegmentStyle style) {
    auto display = std::make_unique<TLEDDisplay>();
    display->SetSegmentStyle(style);
    display->SetBevelStyle(TBevelStyle::bvNone);
    display->SetValue(2400.5L);
    return display;
}

std::unique_ptr<QWidget> Gauge(TGaugeKind kind, bool showText) {
    auto gauge = std::make_unique<TGauge>();
    gauge->SetKind(kind);
    gauge->SetShowText(showText);
    // Progress 30 in the default range of 0 to 100.
    gauge->SetProgress(30);
    return gauge;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DrawnAtTheDeviceRatio,
    testing::Values(RatioCase{{"beveled_digits"}, [] { return Display(TSegmentStyle::ssBeveled); }},
                    RatioCase{{"rectangular_digits"}, [] { return Display(TSegmentStyle::ssRectangular); }},
                    RatioCase{{"pie"}, [] { return Gauge(TGaugeKind::gkPie, false); }},
                    RatioCase{{"percentage"}, [] { return Gauge(TGaugeKind::gkText, true); }}),
    testing_support::CaseName());

class ScaledExactly : public testing::TestWithParam<RatioCase> {};

// Shapes on whole pixels keep their geometry: each logical pixel becomes a
// 2 x 2 block of the colour it has at ratio 1, with no seams or overlaps.
TEST_P(ScaledExactly, MatchesRatioOneBlockForBlock) {
    const auto widget = GetParam().make();
    const QImage one = Render(*widget), two = Render(*widget, 2);
    // The ratio-2 image must be exactly twice the size, so x / 2 and y / 2 below stay inside the
    // ratio-1 image.
    ASSERT_EQ(two.size(), one.size() * 2);
    int differing = 0;
    for (int y = 0; y < two.height(); ++y)
        for (int x = 0; x < two.width(); ++x) differing += two.pixel(x, y) != one.pixel(x / 2, y / 2);
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScaledExactly,
    testing::Values(RatioCase{{"meter"},
                              [] {
                                  auto meter = std::make_unique<TLEDMeter>();
                                  meter->SetPosition(80);
                                  return meter;
                              }},
                    RatioCase{{"meter_upwards"},
                              [] {
                                  auto meter = std::make_unique<TLEDMeter>();
                                  meter->resize(41, 182);
                                  meter->SetDirection(TMeterDirection::mdUp);
                                  meter->SetPosition(35);
                                  return meter;
                              }},
                    RatioCase{{"horizontal_bar"}, [] { return Gauge(TGaugeKind::gkHorizontalBar, false); }},
                    RatioCase{{"vertical_bar"}, [] { return Gauge(TGaugeKind::gkVerticalBar, false); }},
                    RatioCase{{"button_without_caption"}, [] { return std::make_unique<TAOLButton>(); }}),
    testing_support::CaseName());

}  // namespace
}  // namespace tempest
