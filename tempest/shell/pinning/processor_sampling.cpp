/*
 * Builds a processor ranking that reads /proc/stat twice, one interval apart, and orders the
 * allowed processors by their idle time between the two readings.
 */
#include "shell/pinning/processor_sampling.h"

#include <thread>

#include "sysinfo/processor_ranking.h"

namespace tempest {

ProcessorRanking SampledProcessorRanking(sysinfo::FileText files, std::chrono::milliseconds interval) {
    return [files = std::move(files), interval](const std::vector<int>& allowed, int current) {
        const auto before = files("/proc/stat");
        // Each call blocks the calling thread for the whole interval.
        std::this_thread::sleep_for(interval);
        const auto after = files("/proc/stat");
        // An unreadable reading is passed on as empty text.
        return sysinfo::RankProcessorsByIdle(before.value_or(""), after.value_or(""), allowed, current);
    };
}

}  // namespace tempest
