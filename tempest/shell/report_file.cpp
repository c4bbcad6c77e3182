/*
 * Builds the HTML report of the kept runs and stores it. The nickname and, when present, the world
 * record are read from the records file. The local date and the version are added before the model
 * is built from the runs and the history and rendered.
 */
#include "shell/report_file.h"

#include "common/error.h"
#include "records/file_store.h"
#include "records/profile_file.h"
#include "records/records.h"
#include "report/report_html.h"
#include "shell/run_history.h"
#include "shell/version.h"

namespace tempest {

void WriteReportFile(const std::filesystem::path& reportFile, std::vector<history::HistoryEntry> runs,
                     const std::vector<history::HistoryEntry>& history, const std::filesystem::path& recordsFile) {
    const ProfileFile records(recordsFile);
    report::ReportSetting setting;
    setting.nickname = records.ReadString("reg", "nick", "");
    // The world record is read only when its key exists; otherwise the setting keeps its default.
    if (records.HasKey(kResultsSection, kWorldRecordKey)) {
        setting.worldRecord = records.ReadInteger(kResultsSection, kWorldRecordKey, 0);
    }
    setting.created = LocalDateText();
    setting.version = kVersionText;
    const std::string html = report::ReportHtml(report::BuildReportModel(std::move(runs), history), setting);

    // A failed store becomes an Error naming the path; no report text is written to any other
    // place.
    if (!StoreFile(reportFile, html)) throw Error("nach " + reportFile.string() + " kann nicht geschrieben werden");
}

}  // namespace tempest
