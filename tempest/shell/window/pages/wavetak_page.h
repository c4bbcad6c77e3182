#pragma once

#include "shell/window/pages/page_panel.h"

namespace tempest {

class TGauge;
class TLEDMeter;

// pnl_systak: three LED bar meters and the gauge that the WaveTAK step drives.
class WaveTakPage final : public PagePanel {
public:
    explicit WaveTakPage(QWidget* parent);
    TLEDMeter& LEDMeter2() { return *meter2_; }
    TLEDMeter& LEDMeter3() { return *meter3_; }
    TLEDMeter& LEDMeter4() { return *meter4_; }
    TGauge& Gauge1() { return *gauge_; }

private:
    TLEDMeter* AddMeter(const QString& name, int x, int leds);

    TLEDMeter* meter3_;
    TLEDMeter* meter2_;
    TLEDMeter* meter4_;
    TGauge* gauge_;
};

}  // namespace tempest
