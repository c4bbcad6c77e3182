/*
 * Fills the system information page through the SystemInfoPageView interface from injected value
 * sources, and opens the web pages of the processor families a name matches. FillSystemInfoPage
 * resets the status and progress controls and writes the six texts. It then shows the fallback
 * logo followed by each matching family's logo in turn, so the last matching family's logo and
 * caption are the ones left on screen. LinuxSystemInfoPageSources binds the live readers.
 */
#include "sysinfo/system_info_page.h"

#include "sysinfo/computer_name.h"
#include "sysinfo/os_version.h"
#include "sysinfo/page_texts.h"
#include "sysinfo/physical_memory.h"
#include "sysinfo/processor_families.h"
#include "sysinfo/processor_name.h"
#include "sysinfo/sysinfo_error.h"
#include "sysinfo/uptime.h"

namespace tempest::sysinfo {
namespace {

// Decodes before touching the view, so a broken file leaves the page as it was.
void ShowLogo(SystemInfoPageView& view, std::string_view logosFolder, std::string_view file,
              std::string_view caption) {
    const std::string path = LogoPath(logosFolder, file);
    const auto image = DecodeJpegFile(path);
    // Thrown before SetLogo, so this logo and caption stay unchanged, and logos shown earlier in
    // the same fill remain.
    if (!image) throw SysInfoError(CannotOpenFileText(path));
    view.SetLogo(*image);
    view.SetLinkCaption(std::string(caption));
}

}  // namespace

SystemInfoPageSources LinuxSystemInfoPageSources() {
    return {ComputerName,
            [] { return OperatingSystemLabelText(QueryOsVersion()); },
            UptimeMilliseconds,
            [] { return PhysicalMemoryMB(MemoryKind::Total); },
            ProcessorName,
            ReadProcessorSignature};
}

std::string CannotOpenFileText(std::string_view path) {
    return "Datei " + std::string(path) + " kann nicht geöffnet werden";
}

std::string LogoPath(std::string_view logosFolder, std::string_view file) {
    std::string path(logosFolder);
    // Adds a slash only when one is missing: ("logos", "a.jpg") gives "logos/a.jpg", and an empty
    // folder gives just "a.jpg".
    if (!path.empty() && !path.ends_with('/')) path += '/';
    return path + std::string(file);
}

void FillSystemInfoPage(SystemInfoPageView& view, const SystemInfoPageSources& sources, double clockMHz,
                        std::string_view logosFolder) {
    view.SetStatusText("Bitte warten");
    view.ClearResultText();
    view.ResetProgressBars();
    view.ShowSystemInfoPage();

    // Read once, first, because it feeds both the processor label and the family matching below.
    const std::string processorName = sources.processorName();
    view.SetComputerName(sources.computerName());
    view.SetOperatingSystem(sources.operatingSystem());
    view.SetUptime(UptimeText(sources.uptimeMilliseconds()));
    view.SetProcessor(ProcessorLabelText(processorName, clockMHz));
    view.SetTotalMemory(TotalMemoryLabelText(sources.totalMemoryMB()));
    view.SetSignature(SignatureLabelText(sources.signature()));
    view.SetStatusText("Bereit");

    // Shown first so that a name matching no family still gets a logo. If it throws, no family
    // logo follows, but the texts and "Bereit" are already set.
    ShowLogo(view, logosFolder, kFallbackLogoFile, kNoOfficialInformation);
    for (const ProcessorFamily* family : MatchingFamilies(processorName)) {
        ShowLogo(view, logosFolder, family->logoFile, family->shortAddress);
    }
}

void OpenFamilyPages(std::string_view processorName, const std::function<void(const std::string&)>& openLink) {
    for (const ProcessorFamily* family : MatchingFamilies(processorName)) openLink(std::string(family->address));
}

}  // namespace tempest::sysinfo
