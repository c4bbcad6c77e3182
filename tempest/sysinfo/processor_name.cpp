/*
 * Derives a display name for the processor from the first model name in /proc/cpuinfo. The name is
 * cut at its first NUL, trademark marks are removed, and blanks and control characters are trimmed
 * from both ends. A missing or empty model name gives kUnknownProcessor, and an unreadable file is
 * parsed as empty text.
 */
#include "sysinfo/processor_name.h"

#include <array>

#include "sysinfo/cpuinfo_parser.h"
#include "sysinfo/file_reader.h"

namespace tempest::sysinfo {
namespace {

// One pass that never rescans what it has written, so "(t(tm)m)" keeps the
// "(tm)" that the deletion brings together.
std::string DeleteMarks(std::string_view text, std::array<std::string_view, 2> marks) {
    std::string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with(marks[0])) {
            i += marks[0].size();
        } else if (rest.starts_with(marks[1])) {
            i += marks[1].size();
        } else {
            result.push_back(text[i++]);
        }
    }
    return result;
}

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

std::string CleanProcessorName(std::string_view raw) {
    // Trademark marks are removed first, then registered marks, each in its own single pass, so
    // "X(R) Y(TM) Z" becomes "X Y Z".
    std::string name = DeleteMarks(DeleteMarks(raw, {"(tm)", "(TM)"}), {"(R)", "(r)"});
    std::size_t first = 0;
    while (first < name.size() && IsBlankOrControl(name[first])) ++first;
    std::size_t last = name.size();
    while (last > first && IsBlankOrControl(name[last - 1])) --last;
    return name.substr(first, last - first);
}

std::string ProcessorNameFromCpuInfo(std::string_view cpuinfo) {
    auto value = ParseFirstModelName(cpuinfo);
    if (!value) return std::string(kUnknownProcessor);
    value = value->substr(0, value->find('\0'));
    if (value->empty()) return std::string(kUnknownProcessor);
    return CleanProcessorName(*value);
}

std::string ProcessorName() {
    const auto cpuinfo = ReadTextFile("/proc/cpuinfo");
    return ProcessorNameFromCpuInfo(cpuinfo ? *cpuinfo : std::string_view());
}

}  // namespace tempest::sysinfo
