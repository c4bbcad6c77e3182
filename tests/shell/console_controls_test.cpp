/*
 * Tests the clamping and wrapping rules of the console value controls: meter, gauge, timer and
 * progress bar. It also tests that saving a Surface to PNG moves its colour channels into the
 * image's order. The controls are driven only through their setters and a supplied tick count.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <QImage>

#include "engine/surface.h"
#include "shell/console_controls.h"
#include "shell/surface_png.h"
#include "support/temp_folder.h"

namespace tempest {
namespace {

TEST(ValueLedMeter, ShowsItsLimitForValuesBeyondTheRange) {
    struct Case { int position, shown; };
    // Positions are clamped to the range 0 to 100.
    for (Case c : {Case{5, 5}, Case{75, 75}, Case{105, 100}, Case{255, 100}, Case{-3, 0}}) {
        ValueLedMeter meter;
        meter.SetPosition(c.position);
        EXPECT_EQ(meter.Position(), c.shown) << c.position;
    }
}

TEST(ValueGauge, ProgressStopsAtTheMaximumAcrossRuns) {
    ValueGauge gauge(5000);
    for (int i = 0; i < 5000; ++i) gauge.AddToProgress(1);
    EXPECT_EQ(gauge.Progress(), 5000);
    for (int i = 0; i < 5000; ++i) gauge.AddToProgress(1);  // a second Systemtest
    EXPECT_EQ(gauge.Progress(), 5000);
}

TEST(ValueTimer, FiresOncePerIntervalWhileEnabled) {
    ValueTimer timer(100);
    int ticks = 0;
    timer.SetOnTimer([&] { ++ticks; });
    timer.FireIfDue(0);
    EXPECT_EQ(ticks, 0);  // disabled
    timer.SetEnabled(true);
    // Readings from 1000 to 1350 give three ticks, at 1100, 1200 and 1300, because the first
    // reading after enabling only starts the interval.
    for (std::uint32_t now = 1000; now <= 1350; now += 10) timer.FireIfDue(now);
    EXPECT_EQ(ticks, 3);
    timer.SetEnabled(false);
    timer.FireIfDue(5000);
    EXPECT_EQ(ticks, 3);
}

TEST(ValueTimer, SurvivesTheWrapOfTheTickCount) {
    ValueTimer timer(100);
    int ticks = 0;
    timer.SetOnTimer([&] { ++ticks; });
    timer.SetEnabled(true);
    timer.FireIfDue(0xFFFFFFF0u);
    // From 0xFFFFFFF0 to 0x60 is 16 + 96 = 112 ms when subtracted unsigned, so the wrapped count
    // still fires once.
    timer.FireIfDue(0x60u);  // 112 ms later
    EXPECT_EQ(ticks, 1);
}

TEST(ValueProgressBar, ClampsSettingsAndStartsOverPastTheMaximum) {
    ValueProgressBar bar;
    bar.SetMaximum(3);
    bar.SetPosition(7);
    EXPECT_EQ(bar.Position(), 3);
    bar.StepIt();
    // Stepping past the maximum starts again at 0, and lowering the maximum pulls the position
    // down to it.
    EXPECT_EQ(bar.Position(), 0);
    bar.SetMaximum(1000);
    bar.SetPosition(200);
    bar.SetMaximum(100);
    EXPECT_EQ(bar.Position(), 100);
}

TEST(SurfacePng, KeepsEveryPixelWithItsColourChannels) {
    Surface surface(350, 200);
    surface.SetPixel(0, 0, 0x0000FF);    // red in the low byte
    surface.SetPixel(349, 199, 0xFF0000);  // blue in the high byte
    surface.SetPixel(10, 20, 0x123456);
    const testing::TempFolder folder;
    const auto file = folder / "surface.png";
    SaveSurfacePng(surface, file);
    const QImage image(QString::fromStdString(file.string()));
    ASSERT_EQ(image.width(), 350);
    ASSERT_EQ(image.height(), 200);
    // The surface keeps red in the low byte and the image in the high byte, so each pixel's bytes
    // come out reversed: 0x123456 reads as 0x563412.
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(image.pixel(349, 199) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(image.pixel(10, 20) & 0xFFFFFF, 0x563412u);
    // An untouched pixel is not black, so a new Surface starts filled.
    EXPECT_EQ(image.pixel(5, 5) & 0xFFFFFF, 0xF3F4F5u);
}

}  // namespace
}  // namespace tempest
