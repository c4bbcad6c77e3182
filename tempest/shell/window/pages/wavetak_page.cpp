/*
 * Builds the WaveTAK page: three LED bar meters 40 pixels apart and a vertical gauge to their
 * right, all 182 pixels tall. AddMeter gives each meter the same 0 to 100 range, colours and
 * bevel, and only the position and the number of LEDs differ between them.
 */
#include "shell/window/pages/wavetak_page.h"

#include "shell/window/fonts.h"
#include "shell/window/qt_colour.h"
#include "widgets/gauge.h"
#include "widgets/led_meter.h"

namespace tempest {

WaveTakPage::WaveTakPage(QWidget* parent) : PagePanel(parent, "pnl_systak") {
    AddLabel("Label22", 40, 25, "WaveTAK", 16, true);
    meter3_ = AddMeter("LEDMeter3", 40, 20);
    meter2_ = AddMeter("LEDMeter2", 80, 15);
    meter4_ = AddMeter("LEDMeter4", 120, 6);
    gauge_ = new TGauge(this);
    gauge_->setObjectName("Gauge1");
    gauge_->setGeometry(216, 73, 100, 182);
    gauge_->SetKind(TGaugeKind::gkVerticalBar);
    // The gauge runs to 5000, unlike the meters' 100; its minimum is not set here.
    gauge_->SetMaxValue(5000);
    gauge_->SetForeColor(ToQColor(kBlack));
    gauge_->SetBackColor(ToQColor(kTableHeaderBackground));
    gauge_->setFont(TahomaPx(11));
}

TLEDMeter* WaveTakPage::AddMeter(const QString& name, int x, int leds) {
    auto* meter = new TLEDMeter(this);
    meter->setObjectName(name);
    meter->setGeometry(x, 72, 41, 182);
    meter->SetBevelStyle(TBevelStyle::bvLowered);
    meter->SetMin(0);
    meter->SetMax(100);
    meter->SetDirection(TMeterDirection::mdUp);
    meter->SetNumDigits(leds);
    meter->SetColorLED1(ToQColor(kLime));
    meter->SetColorLED2(ToQColor(kYellow));
    meter->SetColorLED3(ToQColor(kRed));
    meter->SetStartColor2(75);
    meter->SetStartColor3(90);
    meter->SetColorSeperator(ToQColor(kBlack));
    meter->SetLEDContrast(6);
    meter->SetSingleLED(false);
    return meter;
}

}  // namespace tempest
