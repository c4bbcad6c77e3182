#pragma once

#include <chrono>

#include "shell/pinning/run_pin.h"
#include "sysinfo/run_conditions.h"

namespace tempest {

// Long enough for the tick counters of /proc/stat (100 per second) to tell
// a busy processor from an idle one, short beside a run.
inline constexpr std::chrono::milliseconds kLoadSampleInterval{100};

// Ranks processors by their idle time over `interval` from two readings of
// /proc/stat; without readable readings they keep their order, the current
// one first.
ProcessorRanking SampledProcessorRanking(sysinfo::FileText files,
                                         std::chrono::milliseconds interval = kLoadSampleInterval);

}  // namespace tempest
