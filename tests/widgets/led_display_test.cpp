#include "widgets/led_display.h"

#include <gtest/gtest.h>

#include <QPoint>
#include <QSignalSpy>
#include <array>

#include "case_table.h"
#include "render.h"
#include "widgets/system_colours.h"

#include <string>

namespace tempest {
namespace {

using testing_support::Name;
using testing_support::PixelAt;
using testing_support::Render;

// Inside each segment of a default 20 x 30 digit with line width 3, in the
// order top, upper left, upper right, middle, lower left, lower right, bottom.
constexpr std::array<QPoint, 7> kBeveledSegmentPoints = {
    QPoint(10, 2), QPoint(2, 8), QPoint(17, 8), QPoint(10, 15), QPoint(2, 22), QPoint(17, 22), QPoint(10, 27)};
constexpr std::array<QPoint, 7> kRectangularSegmentPoints = {
    QPoint(10, 1), QPoint(1, 8), QPoint(18, 8), QPoint(10, 15), QPoint(1, 22), QPoint(18, 22), QPoint(10, 28)};

// The lit segments of each character, one letter per segment in the order above.
const char* LitSegments(char c) {
    switch (c) {
        case '0': return "TLR-lrB";
        case '1': return "--R--r-";
        case '2': return "T-RMl-B";
        case '3': return "T-RM-rB";
        case '4': return "-LRM-r-";
        case '5': return "TL-M-rB";
        case '6': return "-L-MlrB";
        case '7': return "T-R--r-";
        case '8': return "TLRMlrB";
        case '9': return "TLRM-rB";
        default: return "---M---";  // '-'
    }
}

struct DisplayCase : testing_support::NamedCase {
    long double value;
    int fractionDigits, numDigits;
    bool leadingZeros;
    TSegmentStyle style;
    // What each cell shows; ' ' for an empty cell.
    const char* cells;
};

class LEDDisplayPaint : public testing::TestWithParam<DisplayCase> {};

// At device pixel ratios 1 and 2: the probes hit the same segments.
TEST_P(LEDDisplayPaint, CopiesTheDigitImagesIntoTheCells) {
    const DisplayCase& c = GetParam();
    TLEDDisplay display;
    display.SetNumDigits(c.numDigits);
    display.SetFractionDigits(c.fractionDigits);
    display.SetLeadingZeros(c.leadingZeros);
    display.SetSegmentStyle(c.style);
    display.SetValue(c.value);

    const auto& points = c.style == TSegmentStyle::ssBeveled ? kBeveledSegmentPoints : kRectangularSegmentPoints;
    const int cellWidth = 168 / c.numDigits, y = (36 - 30) / 2;
    for (const int ratio : {1, 2}) {
        const QImage image = Render(display, ratio);
        for (int k = 0; k < c.numDigits; ++k) {
            const int x = (cellWidth - 20) / 2 + k * cellWidth;
            for (int segment = 0; segment < 7; ++segment) {
                SCOPED_TRACE("ratio " + std::to_string(ratio) + " cell " + std::to_string(k) + " segment " +
                             std::to_string(segment));
                const QColor expected = c.cells[k] == ' '                              ? display.ColorBackGround()
                                        : LitSegments(c.cells[k])[segment] != '-' ? display.ColorLED()
                                                                                       : display.DimLED();
                const QPoint at = (QPoint(x, y) + points[std::size_t(segment)]) * ratio;
                EXPECT_EQ(PixelAt(image, at.x(), at.y()), Name(expected));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LEDDisplayPaint,
    testing::Values(DisplayCase{{"thousands"}, 1800, 0, 4, true, TSegmentStyle::ssBeveled, "1800"},
                    DisplayCase{{"one_decimal"}, 733.4L, 1, 4, true, TSegmentStyle::ssRectangular, "7334"},
                    DisplayCase{{"zero_padded"}, 5, 0, 4, true, TSegmentStyle::ssBeveled, "0005"},
                    DisplayCase{{"blank_leading_zeros"}, 42, 0, 6, false, TSegmentStyle::ssBeveled, "    42"},
                    DisplayCase{{"minus_ends_blanking"}, -42, 0, 6, false, TSegmentStyle::ssRectangular, "   -42"},
                    DisplayCase{{"eight_digits"}, 12345678, 0, 8, true, TSegmentStyle::ssBeveled, "12345678"},
                    DisplayCase{{"all_digits_rectangular"}, 67890, 0, 5, true, TSegmentStyle::ssRectangular,
                                "67890"}),
    testing_support::CaseName());

struct SeparatorCase : testing_support::NamedCase {
    TDecSeperator separator;
    std::vector<QPoint> lit;
    std::vector<QPoint> dark;
};

class LEDDisplaySeparator : public testing::TestWithParam<SeparatorCase> {};

// 733.4 on four cells: the separator follows the third cell, just left of x = 137.
TEST_P(LEDDisplaySeparator, DrawsItsShapeAfterTheThirdCell) {
    TLEDDisplay display;
    display.SetNumDigits(4);
    display.SetFractionDigits(1);
    display.SetDecSeperator(GetParam().separator);
    display.SetValue(733.4L);
    const QImage image = Render(display);
    for (const QPoint& p : GetParam().lit) EXPECT_EQ(PixelAt(image, p.x(), p.y()), Name(display.ColorLED())) << p.x() << "," << p.y();
    for (const QPoint& p : GetParam().dark)
        EXPECT_EQ(PixelAt(image, p.x(), p.y()), Name(display.ColorBackGround())) << p.x() << "," << p.y();
}

INSTANTIATE_TEST_SUITE_P(
    Table, LEDDisplaySeparator,
    testing::Values(
        SeparatorCase{{"point"}, TDecSeperator::dsPoint, {{133, 30}}, {{133, 26}, {133, 13}, {133, 18}}},
        SeparatorCase{{"comma"}, TDecSeperator::dsComma, {{133, 27}}, {{133, 23}, {133, 13}, {133, 18}}},
        SeparatorCase{{"double_point"}, TDecSeperator::dsDoublePoint, {{133, 13}, {133, 23}}, {{133, 18}, {133, 30}}},
        SeparatorCase{{"minus"}, TDecSeperator::dsMinus, {{132, 18}}, {{133, 13}, {133, 27}, {133, 30}}}),
    testing_support::CaseName());

struct InkCase : testing_support::NamedCase {
    TDecSeperator separator;
    // The box the separator's lit pixels fill, left, top, right, bottom inclusive.
    QRect box;
};

class LEDDisplaySeparatorInk : public testing::TestWithParam<InkCase> {};

// 733.4 on four cells: the separator lies between the third and the fourth
// digit, where nothing else is drawn (columns 130 to 136). Dots are 4 x 4,
// scaled with the device pixel ratio.
TEST_P(LEDDisplaySeparatorInk, FillsItsBox) {
    TLEDDisplay display;
    display.SetNumDigits(4);
    display.SetFractionDigits(1);
    display.SetDecSeperator(GetParam().separator);
    display.SetValue(733.4L);
    for (const int ratio : {1, 2}) {
        SCOPED_TRACE("ratio " + std::to_string(ratio));
        const QImage image = Render(display, ratio);
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 130 * ratio; x < 137 * ratio; ++x)
                if (image.pixelColor(x, y) == display.ColorLED()) ink |= QRect(x, y, 1, 1);
        const QRect& box = GetParam().box;
        EXPECT_EQ(ink, QRect(box.topLeft() * ratio, box.size() * ratio));
    }
}

// The separator is drawn left of x = 137; the digits end at y + 30 = 33.
INSTANTIATE_TEST_SUITE_P(
    Table, LEDDisplaySeparatorInk,
    testing::Values(InkCase{{"point"}, TDecSeperator::dsPoint, QRect(QPoint(131, 28), QPoint(134, 31))},
                    InkCase{{"comma_head_and_tail"}, TDecSeperator::dsComma, QRect(QPoint(131, 25), QPoint(134, 32))},
                    InkCase{{"double_point"}, TDecSeperator::dsDoublePoint, QRect(QPoint(131, 11), QPoint(134, 24))}),
    testing_support::CaseName());

// The frame takes the window-frame colour of the desktop the controls were
// made for, black, whatever grey the theme gives its shadows.
TEST(LEDDisplay, FramesInsideTheBevelWhenTheBorderIsSingle) {
    TLEDDisplay display;
    display.SetColorBackGround(Qt::blue);
    QImage image = Render(display);
    const std::string shadow = Name(ButtonShadowColour(display)), highlight = Name(ButtonHighlightColour(display));
    const std::string frame = Name(Qt::black);
    EXPECT_EQ(PixelAt(image, 5, 0), shadow);
    EXPECT_EQ(PixelAt(image, 0, 5), shadow);
    EXPECT_EQ(PixelAt(image, 5, 35), highlight);
    EXPECT_EQ(PixelAt(image, 167, 5), highlight);
    EXPECT_EQ(PixelAt(image, 5, 1), frame);
    EXPECT_EQ(PixelAt(image, 1, 5), frame);
    EXPECT_EQ(PixelAt(image, 5, 34), frame);
    EXPECT_EQ(PixelAt(image, 166, 5), frame);
    EXPECT_EQ(PixelAt(image, 5, 2), Name(Qt::blue));

    display.SetBorderStyle(TBorderStyle::bsNone);
    image = Render(display);
    EXPECT_EQ(PixelAt(image, 5, 1), Name(Qt::blue));
}

// Zero cells would divide the width by zero; the display then shows no digits.
TEST(LEDDisplay, WithoutCellsDrawsBackgroundAndFrameOnly) {
    TLEDDisplay display;
    display.SetNumDigits(0);
    const QImage image = Render(display);
    EXPECT_EQ(PixelAt(image, 4 + 10, 3 + 2), Name(display.ColorBackGround()));
    EXPECT_EQ(PixelAt(image, 5, 1), Name(Qt::black));
}

TEST(LEDDisplay, UnlitSegmentsFollowColourAndContrast) {
    TLEDDisplay display;
    EXPECT_EQ(display.LEDContrast(), 7);
    display.SetColorLED(QColor(255, 0, 0));
    display.SetLEDContrast(6);
    EXPECT_EQ(Name(display.DimLED()), Name(QColor(102, 0, 0)));
    display.SetLEDContrast(12);
    EXPECT_EQ(display.LEDContrast(), 6);
    const QImage image = Render(display);
    // A default display shows six zeros: the middle segment of the first cell is unlit.
    EXPECT_EQ(PixelAt(image, 4 + 10, 3 + 15), Name(QColor(102, 0, 0)));
    EXPECT_EQ(PixelAt(image, 4 + 10, 3 + 2), Name(QColor(255, 0, 0)));
}

TEST(LEDDisplay, NotifiesWhenTheValueChanges) {
    TLEDDisplay display;
    QSignalSpy changes(&display, &TLEDDisplay::OnChange);
    display.SetValue(0);
    display.SetValue(2400.5L);
    display.SetValue(2400.5L);
    display.SetNumDigits(8);
    EXPECT_EQ(changes.count(), 1);
}

TEST(LEDDisplay, HasTheTabledDefaults) {
    const TLEDDisplay display;
    EXPECT_EQ(display.size(), QSize(168, 36));
    EXPECT_EQ(display.NumDigits(), 6);
    EXPECT_EQ(display.DigitWidth(), 20);
    EXPECT_EQ(display.DigitHeight(), 30);
    EXPECT_EQ(display.DecSeperator(), TDecSeperator::dsComma);
    EXPECT_EQ(display.SegmentStyle(), TSegmentStyle::ssBeveled);
}

}  // namespace
}  // namespace tempest
