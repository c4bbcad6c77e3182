#pragma once

#include <filesystem>
#include <vector>

#include "history/history_entry.h"

namespace tempest {

// Writes the report of `runs` (one suite, at least one, oldest first) to
// `reportFile`, beside the best run of that suite in `history`, naming the
// nickname and, for the Systemtest, the world record of te3.ini. The file is
// replaced whole or not at all; throws Error when it cannot be written.
void WriteReportFile(const std::filesystem::path& reportFile, std::vector<history::HistoryEntry> runs,
                     const std::vector<history::HistoryEntry>& history, const std::filesystem::path& recordsFile);

}  // namespace tempest
