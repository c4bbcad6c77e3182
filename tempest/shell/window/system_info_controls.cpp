/*
 * Routes the system-information page fill and the live meter timer to concrete widgets. Each
 * override forwards one value to one label, bar, gauge or meter, held directly or reached through
 * the page's accessors. Text arrives as std::string and usually goes to WindowLabel::SetText,
 * which resizes the label to fit.
 */
#include "shell/window/system_info_controls.h"

#include "shell/window/error_reporter.h"
#include "shell/window/pages/system_info_page.h"
#include "shell/window/window_controls.h"
#include "widgets/gauge.h"
#include "widgets/led_meter.h"

namespace tempest {

void SystemInfoFillControls::SetStatusText(const std::string& text) { window_.label3.SetText(text); }
void SystemInfoFillControls::ClearResultText() { window_.label21.SetText(""); }
void SystemInfoFillControls::ResetProgressBars() {
    // Both bars return to zero. StepBar asks for a repaint only when its filled width actually
    // changes.
    window_.progressBar1.SetPosition(0);
    window_.progressBar2.SetPosition(0);
}
void SystemInfoFillControls::SetComputerName(const std::string& text) { page_.Label17().SetText(text); }
void SystemInfoFillControls::SetOperatingSystem(const std::string& text) { page_.Label18().SetText(text); }
void SystemInfoFillControls::SetUptime(const std::string& text) { page_.Label19().SetText(text); }
void SystemInfoFillControls::SetProcessor(const std::string& text) { page_.Label20().SetText(text); }
void SystemInfoFillControls::SetTotalMemory(const std::string& text) {
    // Total memory is handed to the page's own setter as a QString instead of to a label.
    page_.SetTotalMemory(QString::fromStdString(text));
}
void SystemInfoFillControls::SetSignature(const std::string& text) { page_.Label8().SetText(text); }
void SystemInfoFillControls::SetLogo(const sysinfo::RgbImage& image) { page_.SetLogo(image); }
void SystemInfoFillControls::SetLinkCaption(const std::string& text) { page_.Label12().SetText(text); }

// The LED meter is held directly rather than reached through the page like the gauges.
void LiveMeterControls::SetLoadMeter(int percent) { meter_.SetPosition(percent); }
void LiveMeterControls::SetLoadGauge(int percent) { page_.Gauge4().SetProgress(percent); }
void LiveMeterControls::SetFreeMemory(const std::string& text) { page_.Label14().SetText(text); }
void LiveMeterControls::SetUsedMemoryGauge(int percent) { page_.Gauge5().SetProgress(percent); }
// Timer errors go to the shared error box instead of being thrown out of the tick.
void LiveMeterControls::ShowError(const std::string& text) { errors_.Show(text); }

}  // namespace tempest
