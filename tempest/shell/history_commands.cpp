/*
 * Serves the history commands. Both read the history file, print each warning about damaged lines
 * on the error stream, and carry on with the entries that could be read. PrintHistory lists them
 * newest first, as text or one JSON array. ReportFromHistory picks the last runs of one suite and
 * passes them, together with the whole history in which the best run is looked for, to the report
 * writer.
 */
#include "shell/history_commands.h"

#include <ostream>

#include "common/error.h"
#include "history/history_file.h"
#include "report/report_model.h"
#include "shell/report_file.h"
#include "sysinfo/json_text.h"

namespace tempest {

namespace {

history::HistoryRead ReadWithWarnings(const std::filesystem::path& historyFile, std::ostream& err) {
    history::HistoryRead read = history::ReadHistory(historyFile);
    for (const std::string& warning : read.warnings) err << warning << "\n";
    return read;
}

void PrintJson(std::ostream& out, const std::vector<history::HistoryEntry>& entries) {
    using sysinfo::JsonString;
    out << "[";
    // Entries are kept oldest first, so reverse iteration prints the newest first; a comma goes
    // before every object except the first.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        out << (entry == entries.rbegin() ? "" : ",") << "{\"date\":" << JsonString(entry->date)
            << ",\"suite\":" << JsonString(entry->suite) << ",\"host\":" << JsonString(entry->host)
            << ",\"version\":" << JsonString(entry->version) << ",\"score\":" << entry->score
            << ",\"flags\":{\"clockDropped\":" << (entry->clockDropped ? "true" : "false")
            << ",\"othersBusy\":" << (entry->othersBusy ? "true" : "false") << "}}";
    }
    out << "]" << std::endl;
}

void PrintText(std::ostream& out, const std::vector<history::HistoryEntry>& entries) {
    // An empty history prints a sentence here, while the JSON form gives an empty array "[]".
    if (entries.empty()) {
        out << "Der Verlauf enthält noch keine Läufe.\n";
        return;
    }
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const std::string flags = history::FlagsText(*entry);
        out << entry->date << "  " << entry->suite << "  " << entry->host << "  " << entry->score << " teps"
            << (flags.empty() ? "" : "  [" + flags + "]") << "\n";
    }
}

}  // namespace

int PrintHistory(const std::filesystem::path& historyFile, bool json, std::ostream& out, std::ostream& err) {
    const history::HistoryRead read = ReadWithWarnings(historyFile, err);
    if (json) {
        PrintJson(out, read.entries);
    } else {
        PrintText(out, read.entries);
    }
    // Always 0: warnings about damaged lines do not change the exit code.
    return 0;
}

void ReportFromHistory(const std::filesystem::path& historyFile, const std::filesystem::path& recordsFile,
                       const std::filesystem::path& reportFile, std::size_t count, const std::string& suite,
                       std::ostream& err) {
    const history::HistoryRead read = ReadWithWarnings(historyFile, err);
    // A history with no readable entries is an error rather than an empty report.
    if (read.entries.empty()) throw Error("Der Verlauf " + historyFile.string() + " enthält keine Läufe");
    // Without a chosen suite, the suite of the newest entry decides.
    const std::string chosen = suite.empty() ? read.entries.back().suite : suite;
    std::vector<history::HistoryEntry> runs = report::LastRunsOf(read.entries, chosen, count);
    // The error names the suite, so an unmatched choice shows which suite had no runs.
    if (runs.empty()) throw Error("Der Verlauf enthält keine Läufe des " + chosen + "s");
    WriteReportFile(reportFile, std::move(runs), read.entries, recordsFile);
}

}  // namespace tempest
