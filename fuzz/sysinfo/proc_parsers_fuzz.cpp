/*
 * Feeds the same arbitrary bytes to each text parser this file includes, to a CPU usage sampler
 * and to the run-conditions reader and comparison. All results are discarded. A run fails only if
 * a call crashes or lets an exception escape, and only the sampler's calls catch SysInfoError.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "sysinfo/cpu_usage_sampler.h"
#include "sysinfo/meminfo_parser.h"
#include "sysinfo/os_release_parser.h"
#include "sysinfo/physical_memory.h"
#include "sysinfo/proc_stat_parser.h"
#include "sysinfo/processor_name.h"
#include "sysinfo/run_conditions.h"
#include "sysinfo/run_window.h"
#include "sysinfo/sysinfo_error.h"

namespace {

using namespace tempest::sysinfo;

// Two samples from the two halves of the input, then every instance's load.
void SampleTwice(std::string_view text) {
    // Splitting at size/2 gives the second half the odd byte, for example 5 bytes split into 2 and
    // 3, and the reader lambda alternates between the halves through next++ % 2.
    const std::string_view halves[] = {text.substr(0, text.size() / 2), text.substr(text.size() / 2)};
    std::size_t next = 0;
    // The clock starts at the input size and each call adds 400.
    std::int64_t milliseconds = static_cast<std::int64_t>(text.size());
    CpuUsageSampler sampler({[&]() -> std::optional<std::string_view> { return halves[next++ % 2]; },
                             [&] { return milliseconds += 400; }, 100});
    try {
        sampler.CollectSample();
        sampler.CollectSample();
        // Indices run from -1 up to ProcessorCount inclusive, one step past each end of the valid
        // range.
        for (int index = -1; index <= sampler.ProcessorCount(); ++index) sampler.ProcessorUsage(index);
    } catch (const SysInfoError&) {
        // Malformed statistics and out-of-range indices are expected here.
    }
}

// The input as every file a run's conditions come from, before and after.
void CompareConditions(std::string_view text) {
    // Every path is given the whole input, so both reads see the same files. The input size also
    // serves as the comparison's last argument.
    const FileText files = [text](const std::string&) { return std::optional<std::string>(text); };
    const RunConditions conditions = ReadRunConditions(files);
    CompareRunConditions(conditions, ReadRunConditions(files), double(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::uint64_t> idleTicks;
    ParseProcessorIdleTicks(text, idleTicks);
    if (const auto status = ParseMemInfo(text)) {
        MemoryMB(*status, MemoryKind::Total);
        MemoryMB(*status, MemoryKind::Available);
    }
    ProcessorNameFromCpuInfo(text);
    ParsePrettyName(text);
    SampleTwice(text);
    ParseProcessTicks(text);
    ParseLoadAverage(text);
    CompareConditions(text);
    return 0;
}
