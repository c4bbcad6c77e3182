#pragma once

#include <iosfwd>

#include "sysinfo/system_info_snapshot.h"

namespace tempest::sysinfo {

// The page's fields under their captions, one per line.
void WriteSystemInfoText(std::ostream& out, const SystemInfoSnapshot& snapshot);

// The same fields as one JSON object, with raw load fractions per instance.
void WriteSystemInfoJson(std::ostream& out, const SystemInfoSnapshot& snapshot);

// The headless "--sysinfo [--json]": one clock measurement, two load samples
// 400 ms apart, then the report on `out`. Returns the exit code: 0, or 1
// after writing the sampler's error text to `err`.
int RunSystemInfoReport(std::ostream& out, std::ostream& err, bool json);

}  // namespace tempest::sysinfo
