/*
 * Collects every field of the system information page in one pass. It starts with the clock
 * measurement and the two load samples, then takes the one-off readings.
 */
#include "sysinfo/system_info_snapshot.h"

#include <thread>

#include "sysinfo/clock_measurement.h"
#include "sysinfo/computer_name.h"
#include "sysinfo/os_version.h"
#include "sysinfo/physical_memory.h"
#include "sysinfo/processor_name.h"
#include "sysinfo/uptime.h"

namespace tempest::sysinfo {

SystemInfoSnapshot TakeSystemInfoSnapshot(CpuUsageSampler& sampler, std::chrono::milliseconds sampleInterval) {
    SystemInfoSnapshot snapshot;
    // The order of the program's start: clock first, then the sampler.
    snapshot.clockMHz = MeasureClockMHz();
    sampler.CollectSample();
    // The sleep sits between the two CollectSample calls, so about sampleInterval passes between
    // the samples.
    std::this_thread::sleep_for(sampleInterval);
    sampler.CollectSample();
    // One entry per index the sampler reports; per the field's comment, the processors come in
    // order and the total comes last.
    for (int index = 0; index < sampler.ProcessorCount(); ++index) {
        snapshot.instanceUsage.push_back(sampler.ProcessorUsage(index));
    }

    snapshot.computerName = ComputerName();
    snapshot.operatingSystem = OperatingSystemLabelText(QueryOsVersion());
    snapshot.uptimeMilliseconds = UptimeMilliseconds();
    snapshot.totalMemoryMB = PhysicalMemoryMB(MemoryKind::Total);
    snapshot.freeMemoryMB = PhysicalMemoryMB(MemoryKind::Available);
    snapshot.processorName = ProcessorName();
    snapshot.signature = ReadProcessorSignature();
    return snapshot;
}

}  // namespace tempest::sysinfo
