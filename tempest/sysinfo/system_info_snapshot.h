#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "sysinfo/cpu_usage_sampler.h"
#include "sysinfo/processor_signature.h"

namespace tempest::sysinfo {

// Everything the system information page shows, read once.
struct SystemInfoSnapshot {
    std::string computerName;
    std::string operatingSystem;  // the text beside "Betriebssystem:"
    std::int64_t uptimeMilliseconds = 0;
    std::int64_t totalMemoryMB = 0;
    std::int64_t freeMemoryMB = 0;
    std::string processorName;
    double clockMHz = 0.0;
    ProcessorSignature signature;
    std::vector<double> instanceUsage;  // the processors in order, then the total
};

// Measures the clock (about half a second), then takes two load samples
// `sampleInterval` apart, then reads the rest. Raises what the sampler raises.
SystemInfoSnapshot TakeSystemInfoSnapshot(CpuUsageSampler& sampler, std::chrono::milliseconds sampleInterval);

}  // namespace tempest::sysinfo
