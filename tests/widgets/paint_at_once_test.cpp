#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QDeadlineTimer>
#include <QTest>
#include <functional>

#include "render.h"
#include "widgets/aol_button.h"
#include "widgets/buffered_control.h"
#include "widgets/gauge.h"
#include "widgets/led_display.h"
#include "widgets/led_meter.h"

namespace tempest {
namespace {

using testing_support::Name;

// A shown window with one of each control. Screen reads go to the window's
// backing store, the image the window system is given, so a test sees what
// reached the screen with no event loop in between.
class ShownControls : public testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 300);
        meter.move(10, 10);
        gauge.move(200, 10);
        gauge.SetMaxValue(5000);
        button.move(10, 50);
        display.move(10, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
        SettleEvents();
    }

    static void SettleEvents() {
        const QDeadlineTimer deadline(200);
        while (!deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    std::string OnScreen(const QWidget& widget, QPoint at) {
        const auto* image = dynamic_cast<const QImage*>(window.backingStore()->paintDevice());
        if (image == nullptr) return "no image";
        return Name(image->pixelColor(widget.mapTo(&window, at)));
    }

    static std::string InPicture(const BufferedControl& control, QPoint at) {
        return Name(control.Picture().pixelColor(at * int(control.Picture().devicePixelRatio())));
    }

    // The change is in the control's picture when the setter returns, and
    // on screen once the pending pictures are presented, as the frame hook does.
    void ExpectPaintedAtOncePresentedLater(const BufferedControl& control, QPoint at, const QColor& after,
                                           const std::function<void()>& change) {
        const std::string before = OnScreen(control, at);
        ASSERT_NE(before, Name(after));
        change();
        EXPECT_EQ(InPicture(control, at), Name(after));
        EXPECT_EQ(OnScreen(control, at), before);
        PresentPendingControls();
        EXPECT_EQ(OnScreen(control, at), Name(after));
    }

    QWidget window;
    TLEDMeter meter{&window};
    TGauge gauge{&window};
    TAOLButton button{&window};
    TLEDDisplay display{&window};
};

TEST_F(ShownControls, MeterPositionIsPaintedAtOnce) {
    ExpectPaintedAtOncePresentedLater(meter, {136, 8}, meter.ColorLED3(), [&] { meter.SetPosition(100); });
}

TEST_F(ShownControls, GaugeProgressIsPaintedAtOnce) {
    ExpectPaintedAtOncePresentedLater(gauge, {5, 50}, Qt::black, [&] { gauge.AddToProgress(5000); });
}

TEST_F(ShownControls, ButtonColourIsPaintedAtOnce) {
    ExpectPaintedAtOncePresentedLater(button, {10, 6}, Qt::green, [&] { button.SetColor(Qt::green); });
}

// Without a frame hook the event loop presents what was painted.
TEST_F(ShownControls, TheEventLoopPresentsPaintedPictures) {
    meter.SetPosition(100);
    gauge.AddToProgress(5000);
    SettleEvents();
    EXPECT_EQ(OnScreen(meter, {136, 8}), Name(meter.ColorLED3()));
    EXPECT_EQ(OnScreen(gauge, {5, 50}), Name(Qt::black));
}

// The display and the meter's contrast only schedule a repaint: neither the
// picture nor the screen changes before the event loop runs, and presenting
// what is pending does not bring them forward.
TEST_F(ShownControls, InvalidatingSettersShowOnlyAfterTheEventLoopRuns) {
    const QPoint middleOfFirstDigit(4 + 10, 3 + 15);  // unlit in "0"
    const std::string before = OnScreen(display, middleOfFirstDigit);
    display.SetValue(888888);
    EXPECT_EQ(InPicture(display, middleOfFirstDigit), before);

    const QPoint firstLED(4, 8);
    const std::string dimBefore = OnScreen(meter, firstLED);
    meter.SetLEDContrast(9);
    EXPECT_EQ(InPicture(meter, firstLED), dimBefore);
    PresentPendingControls();
    EXPECT_EQ(OnScreen(display, middleOfFirstDigit), before);
    EXPECT_EQ(OnScreen(meter, firstLED), dimBefore);

    SettleEvents();
    EXPECT_EQ(OnScreen(display, middleOfFirstDigit), Name(display.ColorLED()));
    EXPECT_EQ(OnScreen(meter, firstLED), Name(meter.DimLED1()));
    EXPECT_NE(Name(meter.DimLED1()), dimBefore);
}

// A hidden control has nothing to paint at once; it shows its current state
// when it appears.
TEST_F(ShownControls, HiddenControlsPaintWhenShown) {
    meter.hide();
    meter.SetPosition(100);
    PresentPendingControls();
    meter.show();
    SettleEvents();
    EXPECT_EQ(OnScreen(meter, {136, 8}), Name(meter.ColorLED3()));
}

// Presenting a control that was destroyed after it painted must not touch it.
TEST_F(ShownControls, DestroyedControlsAreNotPresented) {
    auto* doomed = new TLEDMeter(&window);
    doomed->show();
    doomed->SetPosition(50);
    delete doomed;
    PresentPendingControls();
    SUCCEED();
}

}  // namespace
}  // namespace tempest
