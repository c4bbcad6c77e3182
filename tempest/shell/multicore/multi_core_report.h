#pragma once

#include <iosfwd>

#include "shell/multicore/multi_core_score.h"

namespace tempest {

// Each step's time and efficiency, then the multi-core score beside the
// single-thread one and the scaling efficiency.
void PrintMultiCoreText(std::ostream& out, const MultiCoreOutcome& outcome, std::int32_t singleScore,
                        char decimalSeparator);

// The JSON members of a parallel run, each after a comma: "threads",
// "multiCoreScore", "efficiency", "multiCoreCpus" and "multiCoreSteps".
void WriteMultiCoreJsonFields(std::ostream& out, const MultiCoreOutcome& outcome);

}  // namespace tempest
