#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QDeadlineTimer>
#include <QTest>
#include <functional>

#include "render.h"
#include "widgets/aol_button.h"
#include "widgets/gauge.h"
#include "widgets/led_display.h"
#include "widgets/led_meter.h"

namespace tempest {
namespace {

using testing_support::Name;

// A shown window with one of each control. Reads go to the window's backing
// store, the image the window system is given, so a test sees whether a
// setter painted before it returned, with no event loop in between.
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
        const QPoint p = widget.mapTo(&window, at);
        return Name(image->pixelColor(p));
    }

    QWidget window;
    TLEDMeter meter{&window};
    TGauge gauge{&window};
    TAOLButton button{&window};
    TLEDDisplay display{&window};
};


TEST_F(ShownControls, MeterPositionIsOnScreenWhenTheSetterReturns) {
    const QPoint lastLED(136, 8);
    ASSERT_EQ(OnScreen(meter, lastLED), Name(meter.DimLED3()));
    meter.SetPosition(100);
    EXPECT_EQ(OnScreen(meter, lastLED), Name(meter.ColorLED3()));
}

TEST_F(ShownControls, GaugeProgressIsOnScreenWhenAddToProgressReturns) {
    const QPoint left(5, 50);
    ASSERT_EQ(OnScreen(gauge, left), Name(Qt::white));
    gauge.AddToProgress(5000);
    EXPECT_EQ(OnScreen(gauge, left), Name(Qt::black));
}

TEST_F(ShownControls, ButtonColourIsOnScreenWhenTheSetterReturns) {
    button.SetColor(Qt::green);
    EXPECT_EQ(OnScreen(button, {10, 6}), Name(Qt::green));
}

// The display and the meter's contrast only schedule a repaint: the screen
// changes once the event loop runs.
TEST_F(ShownControls, InvalidatingSettersShowOnlyAfterTheEventLoopRuns) {
    const QPoint middleOfFirstDigit(4 + 10, 3 + 15);  // unlit in "0"
    const std::string before = OnScreen(display, middleOfFirstDigit);
    display.SetValue(888888);
    EXPECT_EQ(OnScreen(display, middleOfFirstDigit), before);

    const QPoint firstLED(4, 8);
    const std::string dimBefore = OnScreen(meter, firstLED);
    meter.SetLEDContrast(9);
    EXPECT_EQ(OnScreen(meter, firstLED), dimBefore);

    SettleEvents();
    EXPECT_EQ(OnScreen(display, middleOfFirstDigit), Name(display.ColorLED()));
    EXPECT_EQ(OnScreen(meter, firstLED), Name(meter.DimLED1()));
    EXPECT_NE(Name(meter.DimLED1()), dimBefore);
}

}  // namespace
}  // namespace tempest
