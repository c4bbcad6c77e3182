#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "common/error.h"
#include "history/history_file.h"
#include "support/file_contents.h"
#include "support/temp_folder.h"

namespace tempest::history {
namespace {

using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

std::string RunLine(int score) {
    return R"({"schema":1,"date":"d","host":"terminal","version":"3.3.1","suite":"CPU-Test","run":{"steps":[)"
           R"({"name":"TAK8","units":6500000}],"score":)" +
           std::to_string(score) + "}}";
}

std::vector<int> Scores(const HistoryRead& read) {
    std::vector<int> scores;
    for (const HistoryEntry& entry : read.entries) scores.push_back(entry.score);
    return scores;
}

TEST(HistoryFile, AppendsOneLinePerRunAndReadsThemInOrder) {
    TempFolder folder;
    const auto file = folder / "history.jsonl";
    EXPECT_TRUE(ReadHistory(file).entries.empty());
    EXPECT_TRUE(ReadHistory(file).warnings.empty());
    AppendHistoryLine(file, RunLine(1));
    AppendHistoryLine(file, RunLine(2));
    EXPECT_EQ(ReadFileBytes(file), RunLine(1) + "\n" + RunLine(2) + "\n");
    const HistoryRead read = ReadHistory(file);
    EXPECT_EQ(Scores(read), (std::vector<int>{1, 2}));
    EXPECT_TRUE(read.warnings.empty());
}

// What an append cut short, a hand edit or another program leaves behind.
TEST(HistoryFile, ADamagedLineIsSkippedWithAWarningAndAFileWithoutAFinalNewlineGetsOne) {
    const struct {
        const char* what;
        std::string before;
        std::vector<int> scores;
        std::string warning;  // empty: none
    } cases[] = {
        {"last line cut", RunLine(1) + "\n" + RunLine(2).substr(0, 40), {1, 3}, "Zeile 2: beschädigt, übersprungen"},
        {"whole last line without newline", RunLine(1) + "\n" + RunLine(2), {1, 2, 3}, ""},
        {"damage in the middle",
         RunLine(1) + "\n{\"schema\":1}\n" + RunLine(2) + "\n",
         {1, 2, 3},
         "Zeile 2: beschädigt, übersprungen"},
        {"binary garbage", std::string("\0\xff\n", 3) + RunLine(1) + "\n\n", {1, 3}, "Zeile 1: beschädigt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const auto file = folder / "history.jsonl";
        WriteFileBytes(file, c.before);
        AppendHistoryLine(file, RunLine(3));
        const HistoryRead read = ReadHistory(file);
        EXPECT_EQ(Scores(read), c.scores);
        if (c.warning.empty()) {
            EXPECT_TRUE(read.warnings.empty());
        } else {
            ASSERT_EQ(read.warnings.size(), 1u);
            EXPECT_NE(read.warnings[0].find(file.string() + ", " + c.warning), std::string::npos) << read.warnings[0];
        }
    }
}

std::size_t LineCount(const std::filesystem::path& file) {
    const std::string text = ReadFileBytes(file);
    return std::size_t(std::count(text.begin(), text.end(), '\n'));
}

// A process that appends without end is killed; whatever it was doing, the
// lines before stay whole and the next append is read again.
TEST(HistoryFile, AKillDuringAppendsLeavesTheEarlierLinesWhole) {
    TempFolder folder;
    const auto file = folder / "history.jsonl";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int score = 1;; ++score) AppendHistoryLine(file, RunLine(score));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (LineCount(file) < 50 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_GE(LineCount(file), 50u);

    const HistoryRead killed = ReadHistory(file);
    EXPECT_LE(killed.warnings.size(), 1u);  // at most the line being written
    const std::vector<int> scores = Scores(killed);
    ASSERT_GE(scores.size(), 50u);
    for (std::size_t i = 0; i < scores.size(); ++i) ASSERT_EQ(scores[i], int(i) + 1);

    AppendHistoryLine(file, RunLine(-1));
    const HistoryRead after = ReadHistory(file);
    EXPECT_EQ(after.entries.size(), scores.size() + 1);
    EXPECT_EQ(after.entries.back().score, -1);
}

TEST(HistoryFile, AFolderThatCannotBeWrittenIsAnErrorNamingTheFile) {
    TempFolder folder;
    WriteFileBytes(folder / "a-file", "");
    std::vector<std::filesystem::path> files{folder / "a-file" / "history.jsonl"};
    // The super-user writes into read-only folders all the same.
    if (geteuid() != 0) {
        std::filesystem::create_directory(folder / "read-only");
        chmod((folder / "read-only").c_str(), 0555);
        files.push_back(folder / "read-only" / "history.jsonl");
    }
    for (const auto& file : files) {
        try {
            AppendHistoryLine(file, RunLine(1));
            ADD_FAILURE() << "no error for " << file;
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()).rfind("nach " + file.string() + " kann nicht geschrieben werden: ", 0),
                      0u)
                << error.what();
        }
        EXPECT_TRUE(ReadHistory(file).entries.empty());
    }
}

}  // namespace
}  // namespace tempest::history
