#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "history/history_entry.h"

namespace tempest {

// Keeps each finished terminal run in the history and, for the report, in
// memory: the report stands even when the history cannot be written.
class RunKeeper {
public:
    // An empty historyFile keeps no history, an empty reportFile writes no report.
    RunKeeper(std::filesystem::path historyFile, std::filesystem::path reportFile, std::ostream& warnings);

    // One finished run as the terminal's JSON gives it.
    void Keep(const std::string& suite, const std::string& runJson);
    // The report of the runs kept, when one was asked for; throws Error when
    // it cannot be written.
    void WriteReport(const std::filesystem::path& recordsFile);

private:
    std::filesystem::path historyFile_;
    std::filesystem::path reportFile_;
    std::ostream& warnings_;
    std::vector<history::HistoryEntry> runs_;
};

}  // namespace tempest
