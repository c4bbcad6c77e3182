/*
 * Checks RunKeeper, which appends each kept run to a history file. On WriteReport it writes an
 * HTML report over the runs kept since it was made, beside the best run the history held before. A
 * failure to write the history becomes a warning on the given stream and does not stop the report.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "history/history_file.h"
#include "shell/run_history.h"
#include "shell/run_keeper.h"
#include "support/file_contents.h"
#include "support/temp_folder.h"

namespace tempest {
namespace {

using testing::ReadFileBytes;
using testing::TempFolder;

// Minimal run JSON with one step and the given score, enough for the history reader.
std::string RunJson(int score) {
    return R"({"steps":[{"name":"TAK8","units":6500000}],"score":)" + std::to_string(score) + "}";
}

// The report covers the runs just made and compares them with the best run
// the history held before.
TEST(RunKeeper, KeepsTheRunsAndReportsThemBesideTheBestOfTheHistory) {
    TempFolder folder;
    const auto history = folder / "history.jsonl";
    // A history holding one earlier run of 200000 teps, written before the keeper exists.
    history::AppendHistoryLine(history, HistoryLine("2026-12-01T10:00:00+0100", "window", "CPU-Test", RunJson(200000)));
    std::ostringstream warnings;
    RunKeeper keeper(history, folder / "bericht.html", warnings);
    keeper.Keep("CPU-Test", RunJson(100000));
    keeper.Keep("CPU-Test", RunJson(104000));
    // The settings path is handed over but never created, as the last check shows.
    keeper.WriteReport(folder / "te3.ini");

    EXPECT_EQ(history::ReadHistory(history).entries.size(), 3u);
    const std::string html = ReadFileBytes(folder / "bericht.html");
    // The report's median covers only the two new runs, (100000 + 104000) / 2 = 102000, not the
    // history.
    EXPECT_NE(html.find("<strong>102000 teps</strong> (Median aus 2 Läufen"), std::string::npos) << html;
    EXPECT_NE(html.find("Bester Lauf im Verlauf: 200000 teps"), std::string::npos);
    EXPECT_EQ(warnings.str(), "Bericht geschrieben: " + (folder / "bericht.html").string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "te3.ini"));
}

TEST(RunKeeper, TheReportStandsWhenTheHistoryCannotBeWritten) {
    TempFolder folder;
    testing::WriteFileBytes(folder / "a-file", "");
    std::ostringstream warnings;
    // The history would sit under a regular file, so every Keep fails to write it.
    RunKeeper keeper(folder / "a-file" / "history.jsonl", folder / "bericht.html", warnings);
    keeper.Keep("Systemtest", RunJson(9000));
    keeper.Keep("Systemtest", RunJson(9500));
    keeper.WriteReport(folder / "te3.ini");

    const std::string said = warnings.str();
    EXPECT_EQ(said.find("Warnung: Der Lauf fehlt im Verlauf ("), 0u) << said;
    // One warning per Keep: the second starts right after the first one's newline.
    EXPECT_NE(said.find("\nWarnung: Der Lauf fehlt im Verlauf ("), std::string::npos) << said;
    const std::string html = ReadFileBytes(folder / "bericht.html");
    EXPECT_NE(html.find("Bericht: Systemtest"), std::string::npos);
    EXPECT_NE(html.find("2 Läufe"), std::string::npos);
    EXPECT_EQ(html.find("Bester Lauf"), std::string::npos);  // the history holds none
}

TEST(RunKeeper, WithoutAReportFileOnlyTheHistoryIsWritten) {
    TempFolder folder;
    std::ostringstream warnings;
    // With an empty report path, WriteReport writes nothing and says nothing.
    RunKeeper keeper(folder / "history.jsonl", {}, warnings);
    keeper.Keep("CPU-Test", RunJson(100000));
    keeper.WriteReport(folder / "te3.ini");
    EXPECT_EQ(history::ReadHistory(folder / "history.jsonl").entries.size(), 1u);
    EXPECT_EQ(warnings.str(), "");
    // Only the history file lies in the folder afterwards.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

}  // namespace
}  // namespace tempest
