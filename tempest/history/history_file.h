#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_entry.h"

namespace tempest::history {

// Appends `line` and its newline with one write, so a run killed meanwhile
// leaves the earlier lines whole; a file that does not end in a newline (an
// append cut short) gets one first. Creates the file, not its folder.
// Throws Error "nach <path> kann nicht geschrieben werden: <reason>".
void AppendHistoryLine(const std::filesystem::path& file, std::string_view line);

struct HistoryRead {
    std::vector<HistoryEntry> entries;  // oldest first
    std::vector<std::string> warnings;  // one per line skipped, in German
};

// Every run the file holds; a damaged line is skipped with a warning, never
// the file. A missing file holds no runs and gives no warning.
HistoryRead ReadHistory(const std::filesystem::path& file);

}  // namespace tempest::history
