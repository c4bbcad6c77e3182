/*
 * RunKeeper takes each finished terminal run as JSON, wraps it in a history line and appends it
 * when a history file is set. It also keeps the parsed entry in memory. WriteReport then rereads
 * the history and writes the report of the kept runs beside it. Keep must be called for every run
 * before WriteReport, which moves the kept runs out.
 */
#include "shell/run_keeper.h"

#include <ostream>

#include "history/history_file.h"
#include "shell/report_file.h"
#include "shell/run_history.h"

namespace tempest {

RunKeeper::RunKeeper(std::filesystem::path historyFile, std::filesystem::path reportFile, std::ostream& warnings)
    : historyFile_(std::move(historyFile)), reportFile_(std::move(reportFile)), warnings_(warnings) {}

void RunKeeper::Keep(const std::string& suite, const std::string& runJson) {
    // The host is always "terminal" here, whatever the run's own host field says.
    const std::string line = HistoryLine(LocalDateText(), "terminal", suite, runJson);
    if (!historyFile_.empty()) {
        if (const std::optional<std::string> warning = AppendToHistory(historyFile_, line)) {
            warnings_ << *warning << std::endl;
        }
    }
    // The entry is parsed from the line just built, so memory holds what the history holds, and it
    // is kept even when the append failed.
    if (std::optional<history::HistoryEntry> entry = history::ParseHistoryLine(line)) {
        runs_.push_back(std::move(*entry));
    }
}

void RunKeeper::WriteReport(const std::filesystem::path& recordsFile) {
    if (reportFile_.empty() || runs_.empty()) return;
    history::HistoryRead read = history::ReadHistory(historyFile_);
    // Problems reading the history are passed on as warnings and do not stop the report.
    for (const std::string& warning : read.warnings) warnings_ << warning << "\n";
    // WriteReportFile throws Error when it cannot write, and then the confirmation below is not
    // printed.
    WriteReportFile(reportFile_, std::move(runs_), read.entries, recordsFile);
    warnings_ << "Bericht geschrieben: " << reportFile_.string() << std::endl;
}

}  // namespace tempest
