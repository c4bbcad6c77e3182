#pragma once

#include <functional>

#include "shell/window/pages/page_panel.h"
#include "sysinfo/jpeg_decoder.h"

class QLabel;

namespace tempest {

class TGauge;
class WindowLabel;

// pnl_sysi: what the machine is, its family's picture and link, and the
// load and memory gauges that the meter timer drives.
class SystemInfoPage final : public PagePanel {
public:
    explicit SystemInfoPage(QWidget* parent);

    WindowLabel& Label17() { return *label17_; }  // computer name
    WindowLabel& Label18() { return *label18_; }  // operating system
    WindowLabel& Label19() { return *label19_; }  // uptime
    WindowLabel& Label20() { return *label20_; }  // processor and clock
    WindowLabel& Label28() { return *label28_; }  // total memory
    WindowLabel& Label14() { return *label14_; }  // free memory
    WindowLabel& Label8() { return *label8_; }    // family, model, stepping
    WindowLabel& Label12() { return *label12_; }  // the family's link
    TGauge& Gauge4() { return *gauge4_; }         // load
    TGauge& Gauge5() { return *gauge5_; }         // used memory
    QLabel& Image5() { return *image5_; }

    // Shows the picture scaled to fit the frame, its aspect kept.
    void SetLogo(const sysinfo::RgbImage& image);
    void SetTotalMemory(const QString& text);
    void SetOnLinkClick(std::function<void()> handler) { onLinkClick_ = std::move(handler); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TGauge* AddGauge(const QString& name, int y);

    WindowLabel* label17_;
    WindowLabel* label18_;
    WindowLabel* label19_;
    WindowLabel* label28_;
    WindowLabel* label14_;
    WindowLabel* label20_;
    WindowLabel* label8_;
    WindowLabel* label12_;
    TGauge* gauge4_;
    TGauge* gauge5_;
    QLabel* image5_;
    std::function<void()> onLinkClick_;
};

}  // namespace tempest
