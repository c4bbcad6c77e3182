/*
 * Builds and appends history lines: a local timestamp, one JSON line wrapping a run's object with
 * the schema, date, host, version and suite, and an append that turns any failure into a warning
 * text.
 */
#include "shell/run_history.h"

#include <ctime>

#include "history/history_entry.h"
#include "history/history_file.h"
#include "shell/version.h"
#include "sysinfo/json_text.h"

namespace tempest {

std::string LocalDateText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[40];
    // strftime returns the number of characters written, and 0 when they do not fit; the format
    // needs well under 40 bytes, and on 0 the result is simply empty.
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local));
}

std::string HistoryLine(const std::string& date, const std::string& host, const std::string& suite,
                        const std::string& runJson) {
    using sysinfo::JsonString;
    // runJson is inserted as it stands, so it must already be a complete JSON object; only the
    // string fields are escaped through JsonString.
    return "{\"schema\":" + std::to_string(history::kHistorySchema) + ",\"date\":" + JsonString(date) +
           ",\"host\":" + JsonString(host) + ",\"version\":" + JsonString(kVersionText) +
           ",\"suite\":" + JsonString(suite) + ",\"run\":" + runJson + "}";
}

std::optional<std::string> AppendToHistory(const std::filesystem::path& historyFile, const std::string& line) {
    try {
        // Missing folders are made; a folder that already exists is no error.
        std::filesystem::create_directories(historyFile.parent_path());
        history::AppendHistoryLine(historyFile, line);
        return std::nullopt;
    } catch (const std::exception& error) {
        return std::string("Warnung: Der Lauf fehlt im Verlauf (") + error.what() + ")";
    }
}

}  // namespace tempest
