#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "sysinfo/jpeg_decoder.h"
#include "sysinfo/processor_signature.h"

namespace tempest::sysinfo {

// The controls the system information page fills, in the window's terms.
class SystemInfoPageView {
public:
    virtual ~SystemInfoPageView() = default;
    virtual void SetStatusText(const std::string& text) = 0;  // Label3
    virtual void ClearResultText() = 0;                       // Label21
    virtual void ResetProgressBars() = 0;
    virtual void ShowSystemInfoPage() = 0;
    virtual void SetComputerName(const std::string& text) = 0;     // Label17
    virtual void SetOperatingSystem(const std::string& text) = 0;  // Label18
    virtual void SetUptime(const std::string& text) = 0;           // Label19
    virtual void SetProcessor(const std::string& text) = 0;        // Label20
    virtual void SetTotalMemory(const std::string& text) = 0;      // Label28
    virtual void SetSignature(const std::string& text) = 0;        // Label8
    virtual void SetLogo(const RgbImage& image) = 0;               // Image5
    virtual void SetLinkCaption(const std::string& text) = 0;      // Label12
};

// Where the page's values come from; tests inject fixed ones.
struct SystemInfoPageSources {
    std::function<std::string()> computerName;
    std::function<std::string()> operatingSystem;
    std::function<std::int64_t()> uptimeMilliseconds;
    std::function<std::int64_t()> totalMemoryMB;
    std::function<std::string()> processorName;
    std::function<ProcessorSignature()> signature;
};

// The live system.
SystemInfoPageSources LinuxSystemInfoPageSources();

// "Datei <path> kann nicht geöffnet werden".
std::string CannotOpenFileText(std::string_view path);

// "<logosFolder>/<file>".
std::string LogoPath(std::string_view logosFolder, std::string_view file);

// Fills and shows the page: status, page, the six texts, "Bereit", the
// fallback logo, then every matching family's logo and caption in order.
// clockMHz is the value measured at start-up. A logo that cannot be opened
// or decoded raises SysInfoError with CannotOpenFileText and leaves the logo
// and caption as they were.
void FillSystemInfoPage(SystemInfoPageView& view, const SystemInfoPageSources& sources, double clockMHz,
                        std::string_view logosFolder);

// Opens the page of every family matching the name, in table order.
void OpenFamilyPages(std::string_view processorName, const std::function<void(const std::string&)>& openLink);

}  // namespace tempest::sysinfo
