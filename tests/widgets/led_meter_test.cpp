/*
 * Tests how TLEDMeter paints and how it behaves as a Qt widget. Tables place each LED's cell for
 * all four directions and several bevel styles, then probe its centre colour and its black
 * outline. Further tests cover the bevel edge colours, the parent page showing through beside the
 * cells, contrast-derived dim colours and the OnChange signal. Every pixel check renders the
 * widget with testing_support::Render and compares colour names.
 */
#include "widgets/led_meter.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <climits>

#include "case_table.h"
#include "render.h"
#include "widgets/led_display.h"
#include "widgets/system_colours.h"

namespace tempest {
namespace {

using testing_support::Name;
using testing_support::PixelAt;
using testing_support::Render;

struct MeterCase : testing_support::NamedCase {
    int width, height;
    TMeterDirection direction;
    TBevelStyle bevel;
    int numDigits, position;
    bool single;
    // Where LED 0 starts, how far each next LED lies, and the size each LED
    // covers including its outline.
    int x0, y0, dx, dy, cellWidth, cellHeight;
    // One letter per LED from the start of the bar: g, y, r for the three
    // zones, upper case when lit.
    const char* bar;
};

class LEDMeterPaint : public testing::TestWithParam<MeterCase> {};

// At each LED the centre must show its zone colour, lit or dim, and the midpoint of each of the
// four outline edges must be black.
TEST_P(LEDMeterPaint, DrawsEachLEDInItsCellZoneAndState) {
    const MeterCase& c = GetParam();
    TLEDMeter meter;
    meter.resize(c.width, c.height);
    meter.SetDirection(c.direction);
    meter.SetBevelStyle(c.bevel);
    meter.SetNumDigits(c.numDigits);
    meter.SetSingleLED(c.single);
    meter.SetPosition(c.position);
    const QImage image = Render(meter);

    const auto expected = [&](char letter) {
        // Upper case maps to a lit colour and lower case to a dim one; any letter not listed, 'r'
        // included, gives DimLED3.
        switch (letter) {
            case 'G': return meter.ColorLED1();
            case 'Y': return meter.ColorLED2();
            case 'R': return meter.ColorLED3();
            case 'g': return meter.DimLED1();
            case 'y': return meter.DimLED2();
            default: return meter.DimLED3();
        }
    };
    for (int i = 0; i < c.numDigits; ++i) {
        SCOPED_TRACE("LED " + std::to_string(i));
        // Left and up meters step backwards (negative dx or dy), so LED 0 sits at the far end.
        const int x = c.x0 + i * c.dx, y = c.y0 + i * c.dy;
        const int midX = x + c.cellWidth / 2, midY = y + c.cellHeight / 2;
        EXPECT_EQ(PixelAt(image, midX, midY), Name(expected(c.bar[i])));
        EXPECT_EQ(PixelAt(image, x, midY), Name(Qt::black)) << "left outline";
        EXPECT_EQ(PixelAt(image, x + c.cellWidth - 1, midY), Name(Qt::black)) << "right outline";
        EXPECT_EQ(PixelAt(image, midX, y), Name(Qt::black)) << "top outline";
        EXPECT_EQ(PixelAt(image, midX, y + c.cellHeight - 1), Name(Qt::black)) << "bottom outline";
    }
}

constexpr auto kRight = TMeterDirection::mdRight;
constexpr auto kLeft = TMeterDirection::mdLeft;
constexpr auto kUp = TMeterDirection::mdUp;
constexpr auto kDown = TMeterDirection::mdDown;
constexpr auto kLowered = TBevelStyle::bvLowered;

// Example: width 143 less a one-pixel bevel on each side leaves 141, and 141 / 20 = 7 per LED. The
// 8-wide cells overlap by one column, so neighbouring outlines share it. Going left, LED 0 starts
// at 1 + 19 * 7 = 134. Going up with 15 LEDs in 180 rows, each LED takes 12 rows and LED 0 starts
// at 169.
INSTANTIATE_TEST_SUITE_P(
    Table, LEDMeterPaint,
    testing::Values(
        MeterCase{{"right_half"}, 143, 16, kRight, kLowered, 20, 50, false, 1, 1, 7, 0, 8, 14, "GGGGGGGGGGgggggyyyrr"},
        MeterCase{{"right_beyond_max"}, 143, 16, kRight, kLowered, 20, 140, false, 1, 1, 7, 0, 8, 14,
                  "GGGGGGGGGGGGGGGYYYRR"},
        MeterCase{{"right_single"}, 143, 16, kRight, kLowered, 20, 50, true, 1, 1, 7, 0, 8, 14, "gggggggggGgggggyyyrr"},
        MeterCase{{"left_half"}, 143, 16, kLeft, kLowered, 20, 50, false, 134, 1, -7, 0, 8, 14, "GGGGGGGGGGgggggyyyrr"},
        // The 15-LED meter of the WaveTAK page.
        MeterCase{{"up_fifteen"}, 41, 182, kUp, kLowered, 15, 35, false, 1, 169, 0, -12, 39, 12, "GGGGGggggggyyyr"},
        MeterCase{{"down_half"}, 41, 182, kDown, kLowered, 20, 50, false, 1, 1, 0, 9, 39, 9, "GGGGGGGGGGgggggyyyrr"},
        MeterCase{{"no_bevel_full"}, 143, 16, kRight, TBevelStyle::bvNone, 20, 100, false, 0, 0, 7, 0, 8, 16,
                  "GGGGGGGGGGGGGGGYYYRR"}),
    testing_support::CaseName());

struct BevelCase : testing_support::NamedCase {
    TBevelStyle style;
    bool raised;
};

class LEDMeterBevel : public testing::TestWithParam<BevelCase> {};

TEST_P(LEDMeterBevel, DrawsTheEdgesInHighlightAndShadow) {
    TLEDMeter meter;
    meter.SetBevelStyle(GetParam().style);
    const QImage image = Render(meter);
    const QColor highlight = ButtonHighlightColour(meter), shadow = ButtonShadowColour(meter);
    const std::string topLeft = Name(GetParam().raised ? highlight : shadow);
    const std::string bottomRight = Name(GetParam().raised ? shadow : highlight);
    // The top-right corner takes the top-left colour, and the bottom-left corner the bottom-right
    // one; bvSpace is expected to paint like bvLowered.
    EXPECT_EQ(PixelAt(image, 50, 0), topLeft);
    EXPECT_EQ(PixelAt(image, 0, 8), topLeft);
    EXPECT_EQ(PixelAt(image, 142, 0), topLeft);
    EXPECT_EQ(PixelAt(image, 0, 0), topLeft);
    EXPECT_EQ(PixelAt(image, 50, 15), bottomRight);
    EXPECT_EQ(PixelAt(image, 142, 8), bottomRight);
    EXPECT_EQ(PixelAt(image, 0, 15), bottomRight);
    EXPECT_EQ(PixelAt(image, 142, 15), bottomRight);
}

INSTANTIATE_TEST_SUITE_P(Table, LEDMeterBevel,
                         testing::Values(BevelCase{{"lowered"}, TBevelStyle::bvLowered, false},
                                         BevelCase{{"raised"}, TBevelStyle::bvRaised, true},
                                         BevelCase{{"space"}, TBevelStyle::bvSpace, false}),
                         testing_support::CaseName());

// A page whose background the meter shows where its cells leave room.
class MeterOnAPage : public testing::Test {
protected:
    void SetUp() override {
        QPalette palette = page.palette();
        // The meter has no background of its own here, so pixels left over by the cells must show
        // this Window colour.
        palette.setColor(QPalette::Window, kPageBackground);
        page.setPalette(palette);
    }

    const QColor kPageBackground{0xF3, 0xF4, 0xF5};
    QWidget page;
    // Declared after page, so it is destroyed first, before page would delete it as a child.
    TLEDMeter meter{&page};
};

TEST_F(MeterOnAPage, ShowsThePageBesideTheCells) {
    meter.resize(150, 16);  // 148 div 20 = 7: the cells end at x = 141
    const QImage image = Render(meter);
    EXPECT_EQ(PixelAt(image, 141, 8), Name(Qt::black));
    // The cells end at 1 + 19 * 7 + 7 = 141, so x = 145 lies in the leftover strip.
    EXPECT_EQ(PixelAt(image, 145, 8), Name(kPageBackground));
}

// Zero LEDs would divide the width by zero; the meter then draws its bevel only.
TEST_F(MeterOnAPage, WithoutLEDsDrawsOnlyItsBevel) {
    meter.SetNumDigits(0);
    const QImage image = Render(meter);
    EXPECT_EQ(PixelAt(image, 50, 8), Name(kPageBackground));
    // The bevel remains, in the lowered style's shadow colour.
    EXPECT_EQ(PixelAt(image, 50, 0), Name(ButtonShadowColour(meter)));
}

struct ContrastCase : testing_support::NamedCase {
    int contrast;
    bool taken;
};

class LEDContrast : public testing::TestWithParam<ContrastCase> {};

// Both controls take 0 to 9 only: below 0 unlit LEDs would be lighter than lit ones.
TEST_P(LEDContrast, IsTakenFromZeroToNine) {
    TLEDMeter meter;
    TLEDDisplay display;
    // Values outside 0 to 9 must leave the previous contrast unchanged on both controls.
    const int meterBefore = meter.LEDContrast(), displayBefore = display.LEDContrast();
    meter.SetLEDContrast(GetParam().contrast);
    display.SetLEDContrast(GetParam().contrast);
    EXPECT_EQ(meter.LEDContrast(), GetParam().taken ? GetParam().contrast : meterBefore);
    EXPECT_EQ(display.LEDContrast(), GetParam().taken ? GetParam().contrast : displayBefore);
}

// The cases cover both bounds, the values just outside them, and INT_MIN.
INSTANTIATE_TEST_SUITE_P(Table, LEDContrast,
                         testing::Values(ContrastCase{{"zero"}, 0, true}, ContrastCase{{"nine"}, 9, true},
                                         ContrastCase{{"ten"}, 10, false}, ContrastCase{{"minus_one"}, -1, false},
                                         ContrastCase{{"most_negative"}, INT_MIN, false}),
                         testing_support::CaseName());

TEST(LEDMeter, ANewMeterDimsWithFactorPointSixUntilItsColoursOrContrastChange) {
    TLEDMeter meter;
    EXPECT_EQ(meter.LEDContrast(), 6);
    // A new meter uses 255 * 0.6 = 153. Once recomputed, a dim colour is colour * (10 - contrast)
    // / 10: blue at contrast 6 gives 102, and green at contrast 5 gives 127.5, which rounds to
    // 128.
    EXPECT_EQ(Name(meter.DimLED1()), Name(QColor(0, 153, 0)));
    EXPECT_EQ(Name(meter.DimLED2()), Name(QColor(153, 153, 0)));
    EXPECT_EQ(Name(meter.DimLED3()), Name(QColor(153, 0, 0)));
    meter.SetLEDContrast(6);  // equal: nothing is recomputed
    EXPECT_EQ(Name(meter.DimLED1()), Name(QColor(0, 153, 0)));
    meter.SetColorLED3(QColor(0, 0, 255));
    EXPECT_EQ(Name(meter.DimLED3()), Name(QColor(0, 0, 102)));
    meter.SetLEDContrast(10);  // above 9: ignored
    EXPECT_EQ(meter.LEDContrast(), 6);
    meter.SetLEDContrast(5);
    EXPECT_EQ(Name(meter.DimLED1()), Name(QColor(0, 128, 0)));
}

TEST(LEDMeter, NotifiesOnlyWhenThePositionSetterActs) {
    TLEDMeter meter;
    QSignalSpy changes(&meter, &TLEDMeter::OnChange);
    // Equal to the stored 0: no signal. SetMax is expected not to emit either.
    meter.SetPosition(0);
    meter.SetMax(50);
    meter.SetPosition(140);
    meter.SetPosition(140);  // differs from the stored 50
    meter.SetPosition(50);
    // The two signals come from both SetPosition(140) calls; the final 50 equals the stored value.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(meter.Position(), 50);
}

TEST(LEDMeter, HasTheTabledDefaultSize) {
    const TLEDMeter meter;
    // The widget starts at 143 x 16, the size the paint table's horizontal cases also use.
    EXPECT_EQ(meter.size(), QSize(143, 16));
}

}  // namespace
}  // namespace tempest
