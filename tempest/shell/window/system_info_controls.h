/*
 * Declares two adapters that let the sysinfo code, which knows only the SystemInfoPageView and
 * LiveMetersView interfaces, drive the Qt window. Both hold references to widgets owned elsewhere,
 * so those widgets must outlive the adapters. The window part of the fill adapter is a struct of
 * references plus a callback that opens the page.
 */
#pragma once

#include <functional>

#include "sysinfo/live_meters.h"
#include "sysinfo/system_info_page.h"

namespace tempest {

class ErrorReporter;
class StepBar;
class SystemInfoPage;
class TLEDMeter;
class WindowLabel;

// The window's controls as the page fill sees them.
class SystemInfoFillControls final : public sysinfo::SystemInfoPageView {
public:
    // The references bind once at construction. showPage must be set, since calling an empty
    // std::function throws std::bad_function_call.
    struct Window {
        WindowLabel& label3;
        WindowLabel& label21;
        StepBar& progressBar1;
        StepBar& progressBar2;
        std::function<void()> showPage;
    };
    // The Window struct is moved in, which moves the callback and copies only the references.
    SystemInfoFillControls(Window window, SystemInfoPage& page) : window_(std::move(window)), page_(page) {}

    void SetStatusText(const std::string& text) override;
    void ClearResultText() override;
    void ResetProgressBars() override;
    void ShowSystemInfoPage() override { window_.showPage(); }
    void SetComputerName(const std::string& text) override;
    void SetOperatingSystem(const std::string& text) override;
    void SetUptime(const std::string& text) override;
    void SetProcessor(const std::string& text) override;
    void SetTotalMemory(const std::string& text) override;
    void SetSignature(const std::string& text) override;
    void SetLogo(const sysinfo::RgbImage& image) override;
    void SetLinkCaption(const std::string& text) override;

private:
    Window window_;
    SystemInfoPage& page_;
};

// The window's controls as the meter timer sees them.
class LiveMeterControls final : public sysinfo::LiveMetersView {
public:
    // The meter, the page and the error reporter are separate objects, so one adapter can reach
    // all three.
    LiveMeterControls(TLEDMeter& meter, SystemInfoPage& page, ErrorReporter& errors)
        : meter_(meter), page_(page), errors_(errors) {}

    void SetLoadMeter(int percent) override;
    void SetLoadGauge(int percent) override;
    void SetFreeMemory(const std::string& text) override;
    void SetUsedMemoryGauge(int percent) override;
    void ShowError(const std::string& text) override;

private:
    TLEDMeter& meter_;
    SystemInfoPage& page_;
    ErrorReporter& errors_;
};

}  // namespace tempest
