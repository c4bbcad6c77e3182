#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tempest {

// The local time now, ISO 8601 with its offset ("2026-12-13T15:20:01+0100").
std::string LocalDateText();

// The history line of one finished run: the schema, date, host, program
// version and suite around the run's JSON object.
std::string HistoryLine(const std::string& date, const std::string& host, const std::string& suite,
                        const std::string& runJson);

// Appends the line, making the history's folder first. A failure is the
// warning returned, never an error: the run's result and records stand.
std::optional<std::string> AppendToHistory(const std::filesystem::path& historyFile, const std::string& line);

}  // namespace tempest
