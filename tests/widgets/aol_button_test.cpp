/*
 * Tests TAOLButton in several ways: the pixels of its frame, edges and face in the normal and
 * pressed look; where the caption sits and how it shifts when pressed; and how presses, releases
 * and leaving change the look and fire OnMouseDown, OnClick and OnMouseUp. It also checks which
 * actions repaint, when the caption takes the object name, and the default size, colours and font.
 * Images come from Render, and colours are compared through Name. Mouse input goes straight to the
 * widget with QApplication::sendEvent, so each event is handled before the call returns.
 */
#include "widgets/aol_button.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "case_table.h"
#include "render.h"

namespace tempest {
namespace {

using testing_support::Name;
using testing_support::PixelAt;
using testing_support::Render;
using Look = AOLButtonModel::Look;

const QColor kFace(0x34, 0x69, 0xA5);   // 0xA56934 as 0x00BBGGRR
const QColor kRaise(0x8A, 0xA2, 0xD7);  // 0xD7A28A

// One probe of the look table: a pixel position and the keys, into the colour map below, of the
// colour expected before and after a press.
struct LookCase : testing_support::NamedCase {
    int x, y;
    const char* normal;
    const char* pressed;
};

class AOLButtonLook : public testing::TestWithParam<LookCase> {};

// An 89 x 23 button without a caption, in its normal look and after a press.
TEST_P(AOLButtonLook, PaintsEdgesFaceAndFrame) {
    // The default button is 89 x 23, so (88, 22) is its bottom right corner.
    TAOLButton button;
    // The table's colour names are looked up here; a name missing from the map would make at()
    // throw std::out_of_range.
    const std::map<std::string, QColor> colours = {{"face", kFace}, {"raise", kRaise}, {"black", Qt::black}};
    EXPECT_EQ(PixelAt(Render(button), GetParam().x, GetParam().y), Name(colours.at(GetParam().normal)));
    // Only a press is sent and no release, so the second render shows the pressed look.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    EXPECT_EQ(PixelAt(Render(button), GetParam().x, GetParam().y), Name(colours.at(GetParam().pressed)));
}

// Read together, the rows say this. The outer frame is black in both looks. Normally the top two
// rows and the left edge carry the raise colour and the right and bottom edges are black, with the
// right edge over the top one at (87, 1). Pressed, row 1 turns black and the inner edges show the
// face colour.
INSTANTIATE_TEST_SUITE_P(Table, AOLButtonLook,
                         testing::Values(LookCase{{"frame_top_left"}, 0, 0, "black", "black"},
                                         LookCase{{"frame_bottom_right"}, 88, 22, "black", "black"},
                                         LookCase{{"top_edge"}, 40, 1, "raise", "black"},
                                         LookCase{{"top_edge_second_row"}, 40, 2, "raise", "face"},
                                         LookCase{{"left_edge"}, 2, 10, "raise", "face"},
                                         LookCase{{"face"}, 10, 5, "face", "face"},
                                         LookCase{{"right_edge"}, 86, 10, "black", "face"},
                                         LookCase{{"right_edge_over_top"}, 87, 1, "black", "black"},
                                         LookCase{{"bottom_edge"}, 40, 20, "black", "face"},
                                         LookCase{{"bottom_edge_over_left"}, 1, 21, "black", "face"}),
                         testing_support::CaseName());

// The pixels inside the edges that differ from the face colour.
std::set<std::pair<int, int>> CaptionPixels(const QImage& image) {
    // The scan skips a 3-pixel border on every side, which leaves out the frame and the edge rows
    // and columns probed in the look table.
    std::set<std::pair<int, int>> pixels;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x)
            if (image.pixelColor(x, y) != kFace) pixels.insert({x, y});
    return pixels;
}

TEST(AOLButton, PressedLookShiftsTheCaptionTwoPixelsRightAndDown) {
    TAOLButton button;
    button.SetCaption("Systemtest");
    // The caption text differs from the face colour, so its ink is what CaptionPixels collects.
    const auto normal = CaptionPixels(Render(button));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    const auto pressed = CaptionPixels(Render(button));

    ASSERT_FALSE(normal.empty());
    std::set<std::pair<int, int>> shifted;
    // Pressing must move every ink pixel by exactly (2, 2), with none added or lost.
    for (const auto& [x, y] : normal) shifted.insert({x + 2, y + 2});
    EXPECT_EQ(pressed, shifted);
    // Centred: the caption's ink lies around the middle of the button.
    const auto [minX, minY] = *normal.begin();
    const auto [maxX, maxY] = *normal.rbegin();
    EXPECT_NEAR((minX + maxX) / 2.0, 44, 6);
    EXPECT_GT(minY, 2);
    EXPECT_LT(maxY, 20);
}

// The caption in the button's own font (bold), centred on the face: the same
// pixels as the text written there on a face-coloured image.
TEST(AOLButton, WritesTheCaptionInItsFont) {
    TAOLButton button;
    button.SetCaption("CPU-Test");
    // The expected image rebuilds the centring: the text box goes at 89 / 2 minus half its advance
    // and 23 / 2 minus half its height, in integer division; an advance of 50 and a height of 13
    // would put it at (19, 5).
    const QFontMetrics metrics(button.font());
    QImage expected(button.size(), QImage::Format_RGB32);
    // White text on the face colour, so CaptionPixels reads both images the same way.
    expected.fill(kFace);
    QPainter painter(&expected);
    painter.setFont(button.font());
    painter.setPen(Qt::white);
    painter.drawText(QRect(89 / 2 - metrics.horizontalAdvance("CPU-Test") / 2, 23 / 2 - metrics.height() / 2,
                           metrics.horizontalAdvance("CPU-Test"), metrics.height()),
                     Qt::AlignLeft | Qt::AlignTop, "CPU-Test");
    painter.end();
    EXPECT_EQ(CaptionPixels(Render(button)), CaptionPixels(expected));
}

// One press and release: whether the button is enabled, the mouse button used, where the release
// lands, the look expected after each event and how often each signal fires.
struct MouseCase : testing_support::NamedCase {
    bool enabled;
    Qt::MouseButton button;
    QPoint release;
    Look afterPress, afterRelease;
    int downs, clicks, ups;
};

class AOLButtonMouse : public testing::TestWithParam<MouseCase> {};

TEST_P(AOLButtonMouse, PressAndRelease) {
    const MouseCase& c = GetParam();
    TAOLButton button;
    button.SetEnabled(c.enabled);
    QSignalSpy downs(&button, &TAOLButton::OnMouseDown), clicks(&button, &TAOLButton::OnClick),
        ups(&button, &TAOLButton::OnMouseUp);

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), c.button, c.button, Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    EXPECT_EQ(button.CurrentLook(), c.afterPress);
    // The release names c.button as the button that changed and Qt::NoButton as still held, since
    // the button has just been let go.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(c.release), QPointF(c.release), c.button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&button, &release);
    EXPECT_EQ(button.CurrentLook(), c.afterRelease);
    EXPECT_EQ(downs.count(), c.downs);
    EXPECT_EQ(clicks.count(), c.clicks);
    EXPECT_EQ(ups.count(), c.ups);

    // Leaving the button always brings the normal look back.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.CurrentLook(), Look::Normal);
}

// A disabled button or the right button leaves the look and all three signals alone. With the left
// button, OnMouseDown and OnMouseUp fire once each, and OnClick fires only when the release lands
// inside.
INSTANTIATE_TEST_SUITE_P(
    Table, AOLButtonMouse,
    testing::Values(
        MouseCase{{"click"}, true, Qt::LeftButton, {10, 10}, Look::Pressed, Look::Normal, 1, 1, 1},
        MouseCase{{"disabled_click"}, false, Qt::LeftButton, {10, 10}, Look::Normal, Look::Normal, 0, 0, 0},
        MouseCase{{"right_button"}, true, Qt::RightButton, {10, 10}, Look::Normal, Look::Normal, 0, 0, 0},
        // Released outside: no click, and the pressed look stays until the mouse leaves.
        MouseCase{{"release_outside"}, true, Qt::LeftButton, {200, 10}, Look::Pressed, Look::Pressed, 1, 0, 1},
        // x = width counts as inside for the look, though not for the click.
        MouseCase{{"release_on_right_edge"}, true, Qt::LeftButton, {89, 10}, Look::Pressed, Look::Normal, 1, 0, 1},
        MouseCase{{"release_on_left_edge"}, true, Qt::LeftButton, {0, 10}, Look::Pressed, Look::Normal, 1, 1, 1}),
    testing_support::CaseName());

// Counts the paint events that reach the button; returning false lets each event go on to the
// button itself.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// A repaint renders the button's picture and leaves it to be presented, so
// presenting what is pending shows which actions repainted.
TEST(AOLButton, DisabledButtonStillRepaintsOnAClickButEnabledItselfDoesNot) {
    // The form is shown and given time to expose and handle its first paints before the counter is
    // installed, so the counts below start from zero.
    QWidget form;
    TAOLButton button(&form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, 5000));
    QApplication::processEvents();
    PaintCounter counter;
    button.installEventFilter(&counter);

    // Disabling alone must not paint, even once pending pictures are presented.
    button.SetEnabled(false);
    PresentPendingControls();
    EXPECT_EQ(counter.paints, 0);

    QSignalSpy clicks(&button, &TAOLButton::OnClick);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // A press and release on the disabled button must paint once, yet fire no click.
    QApplication::sendEvent(&button, &press);
    QApplication::sendEvent(&button, &release);
    PresentPendingControls();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(clicks.count(), 0);
}

struct CaptionCase : testing_support::NamedCase {
    // Puts the button on the form and names it or sets its caption, in the order the case is
    // about.
    std::function<void(TAOLButton&, QWidget& form)> make;
    const char* caption;
};

class AOLButtonCaption : public testing::TestWithParam<CaptionCase> {};

TEST_P(AOLButtonCaption, TakesTheNameOnAFormUntilACaptionIsSet) {
    // form is declared before button, so button is destroyed first and leaves the form; otherwise
    // the form would delete a child that lives on the stack.
    QWidget form;
    TAOLButton button;
    GetParam().make(button, form);
    EXPECT_EQ(button.Caption(), GetParam().caption);
}

// A caption comes from the object name only while the button sits on a form, whichever of
// parenting and naming comes first. Once SetCaption has been called, later parenting or renaming
// keeps that caption.
INSTANTIATE_TEST_SUITE_P(
    Table, AOLButtonCaption,
    testing::Values(CaptionCase{{"named_then_placed"},
                                [](TAOLButton& b, QWidget& form) {
                                    b.setObjectName("AOLButton8");
                                    b.setParent(&form);
                                },
                                "AOLButton8"},
                    // The usual order in Qt code: made on the form, named afterwards.
                    CaptionCase{{"placed_then_named"},
                                [](TAOLButton& b, QWidget& form) {
                                    b.setParent(&form);
                                    b.setObjectName("AOLButton5");
                                },
                                "AOLButton5"},
                    CaptionCase{{"named_without_a_form"}, [](TAOLButton& b, QWidget&) { b.setObjectName("AOLButton1"); },
                                ""},
                    CaptionCase{{"caption_kept_on_a_new_form"},
                                [](TAOLButton& b, QWidget& form) {
                                    b.setObjectName("AOLButton8");
                                    b.SetCaption("Systemtest");
                                    b.setParent(&form);
                                },
                                "Systemtest"},
                    CaptionCase{{"caption_kept_when_renamed"},
                                [](TAOLButton& b, QWidget& form) {
                                    b.setParent(&form);
                                    b.SetCaption("Upload");
                                    b.setObjectName("AOLButton3");
                                },
                                "Upload"}),
    testing_support::CaseName());

// A button made with its parent, the way a form builds it.
TEST(AOLButton, MadeOnAFormAndNamedTakesTheName) {
    QWidget form;
    // The form owns the button through its parent and deletes it when the form goes out of scope.
    auto* button = new TAOLButton(&form);
    button->setObjectName("AOLButton2");
    EXPECT_EQ(button->Caption(), "AOLButton2");
}

TEST(AOLButton, HasTheTabledDefaults) {
    // These are the size the look and caption tests rely on (89 x 23), the two colours at the top
    // of this file, a bold 8-point font and the enabled state.
    const TAOLButton button;
    EXPECT_EQ(button.size(), QSize(89, 23));
    EXPECT_EQ(Name(button.Color()), Name(kFace));
    EXPECT_EQ(Name(button.RaiseColor()), Name(kRaise));
    EXPECT_TRUE(button.font().bold());
    EXPECT_EQ(button.font().pointSize(), 8);
    EXPECT_TRUE(button.Enabled());
}

}  // namespace
}  // namespace tempest
