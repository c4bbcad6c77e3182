/*
 * Renders a SystemInfoSnapshot either as aligned caption lines or as a JSON object, and runs the
 * headless report. The report takes the snapshot with a fresh CpuUsageSampler. Both writers use
 * the same label helpers as the page, so the text lines carry the page's wording.
 * RunSystemInfoReport turns a SysInfoError into a message on `err` and exit code 1, while any
 * other exception passes through.
 */
#include "sysinfo/system_info_report.h"

#include <algorithm>
#include <ostream>

#include "sysinfo/json_text.h"
#include "sysinfo/page_texts.h"
#include "sysinfo/sysinfo_error.h"
#include "sysinfo/uptime.h"

namespace tempest::sysinfo {
namespace {

// Width of the caption column; a caption as long as this or longer loses its tail to resize in
// WriteLine.
constexpr int kCaptionWidth = 18;
constexpr auto kLoadSampleInterval = std::chrono::milliseconds(400);

double TotalUsage(const SystemInfoSnapshot& snapshot) {
    // instanceUsage ends with the total, so its last element is the machine-wide load; with no
    // entries the load reads 0.
    return snapshot.instanceUsage.empty() ? 0.0 : snapshot.instanceUsage.back();
}

// The gauges show whole percent within 0..100.
std::string GaugeText(std::int64_t percent) { return std::to_string(std::clamp<std::int64_t>(percent, 0, 100)) + "%"; }

// Pads by hand so the caller's stream keeps its own formatting flags.
void WriteLine(std::ostream& out, std::string_view caption, std::string_view value) {
    std::string line(caption);
    // Pads with blanks up to kCaptionWidth, so the empty caption used for the signature gives an
    // indented continuation line.
    line.resize(kCaptionWidth, ' ');
    out << line << value << '\n';
}

}  // namespace

void WriteSystemInfoText(std::ostream& out, const SystemInfoSnapshot& snapshot) {
    WriteLine(out, "Computername:", snapshot.computerName);
    WriteLine(out, "Betriebssystem:", snapshot.operatingSystem);
    WriteLine(out, "Windows-Uptime:", UptimeText(snapshot.uptimeMilliseconds));
    WriteLine(out, "Arbeitsspeicher:",
              TotalMemoryLabelText(snapshot.totalMemoryMB) + FreeMemoryLabelText(snapshot.freeMemoryMB));
    WriteLine(out, "Belegt:", GaugeText(UsedMemoryPercent(snapshot.totalMemoryMB, snapshot.freeMemoryMB)));
    WriteLine(out, "Prozessor:", ProcessorLabelText(snapshot.processorName, snapshot.clockMHz));
    WriteLine(out, "", SignatureLabelText(snapshot.signature));
    WriteLine(out, "Auslastung:", GaugeText(LoadPercent(TotalUsage(snapshot))));
}

void WriteSystemInfoJson(std::ostream& out, const SystemInfoSnapshot& snapshot) {
    // Integers go through std::to_string rather than operator<<, so the stream's formatting flags
    // do not change them.
    out << "{\n"
        << "  \"computerName\": " << JsonString(snapshot.computerName) << ",\n"
        << "  \"operatingSystem\": " << JsonString(snapshot.operatingSystem) << ",\n"
        << "  \"uptime\": " << JsonString(UptimeText(snapshot.uptimeMilliseconds)) << ",\n"
        << "  \"uptimeMilliseconds\": " << std::to_string(snapshot.uptimeMilliseconds) << ",\n"
        << "  \"memory\": {\"totalMB\": " << std::to_string(snapshot.totalMemoryMB)
        << ", \"freeMB\": " << std::to_string(snapshot.freeMemoryMB)
        << ", \"usedPercent\": " << std::to_string(UsedMemoryPercent(snapshot.totalMemoryMB, snapshot.freeMemoryMB))
        << "},\n"
        << "  \"processor\": {\"name\": " << JsonString(snapshot.processorName)
        << ", \"clockMHz\": " << JsonNumber(snapshot.clockMHz)
        << ", \"family\": " << std::to_string(snapshot.signature.Family)
        << ", \"model\": " << std::to_string(snapshot.signature.Model)
        << ", \"stepping\": " << std::to_string(snapshot.signature.Stepping) << "},\n"
        << "  \"load\": {\"total\": " << JsonNumber(TotalUsage(snapshot))
        << ", \"percent\": " << std::to_string(LoadPercent(TotalUsage(snapshot))) << ", \"instances\": [";
    for (std::size_t i = 0; i < snapshot.instanceUsage.size(); ++i) {
        // A comma goes before every element but the first, and an empty list writes [].
        out << (i == 0 ? "" : ", ") << JsonNumber(snapshot.instanceUsage[i]);
    }
    out << "]}\n}\n";
}

int RunSystemInfoReport(std::ostream& out, std::ostream& err, bool json) {
    try {
        CpuUsageSampler sampler;
        // Nothing reaches `out` until the snapshot is complete, so a sampler error writes only to
        // `err`.
        const SystemInfoSnapshot snapshot = TakeSystemInfoSnapshot(sampler, kLoadSampleInterval);
        if (json) {
            WriteSystemInfoJson(out, snapshot);
        } else {
            WriteSystemInfoText(out, snapshot);
        }
        return 0;
    } catch (const SysInfoError& error) {
        err << error.what() << '\n';
        return 1;
    }
}

}  // namespace tempest::sysinfo
