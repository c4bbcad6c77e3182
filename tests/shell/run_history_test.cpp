/*
 * Checks AppendToHistory and LocalDateText. Appending creates missing folders and writes one line
 * per run, wrapping the run object with schema, date, host, version and suite. A path that cannot
 * be written yields a warning string instead of an error.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "history/history_file.h"
#include "shell/run_history.h"
#include "support/file_contents.h"
#include "support/temp_folder.h"

namespace tempest {
namespace {

using testing::TempFolder;

const std::string kRunJson = R"({"steps":[{"name":"TAK8","units":6500000}],"score":100000})";

TEST(RunHistory, TheFirstRunMakesTheHistoryAndItsFolder) {
    TempFolder folder;
    const auto file = folder / "data" / "tempest3" / "history.jsonl";
    // nullopt means the line was written, although neither parent folder existed beforehand.
    EXPECT_FALSE(AppendToHistory(file, HistoryLine("d", "window", "CPU-Test", kRunJson)));
    EXPECT_EQ(
        testing::ReadFileBytes(file),
        R"({"schema":1,"date":"d","host":"window","version":"3.3.1","suite":"CPU-Test","run":)" + kRunJson + "}\n");
}

TEST(RunHistory, AHistoryThatCannotBeWrittenIsAWarningNotAnError) {
    TempFolder folder;
    testing::WriteFileBytes(folder / "a-file", "");
    // A path through a regular file can never be turned into folders.
    std::vector<std::filesystem::path> files{folder / "a-file" / "tempest3" / "history.jsonl"};
    // The super-user writes into read-only folders all the same.
    if (geteuid() != 0) {
        std::filesystem::create_directory(folder / "read-only");
        // Read-only for everyone, so creating history.jsonl inside fails for any user but root.
        chmod((folder / "read-only").c_str(), 0555);
        files.push_back(folder / "read-only" / "history.jsonl");
    }
    for (const auto& file : files) {
        const std::optional<std::string> warning =
            AppendToHistory(file, HistoryLine("d", "window", "CPU-Test", kRunJson));
        ASSERT_TRUE(warning) << file;
        EXPECT_EQ(warning->rfind("Warnung: Der Lauf fehlt im Verlauf (", 0), 0u) << *warning;
        // The warning names the folder the file would go in.
        EXPECT_NE(warning->find(file.parent_path().string()), std::string::npos) << *warning;
    }
}

TEST(RunHistory, TheDateIsLocalTimeWithItsOffset) {
    const std::string date = LocalDateText();
    // Twenty-four characters: date and time joined by T, then a sign and a four-digit offset.
    ASSERT_EQ(date.size(), 24u) << date;
    EXPECT_EQ(date[10], 'T');
    EXPECT_TRUE(date[19] == '+' || date[19] == '-') << date;
}

}  // namespace
}  // namespace tempest
