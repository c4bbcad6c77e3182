/*
 * Checks that finished CPU-Test and Systemtest runs are appended to the history file in order. It
 * also checks that a history that cannot be written leaves the run's labels and records untouched
 * and raises one warning. The last two tests cover the About page's latest-report link: it writes
 * an HTML report of the newest runs and opens it, or reports an empty history and writes no file.
 */
#include <QTest>

#include "history/history_file.h"
#include "records/profile_file.h"
#include "shell/window/pages/about_page.h"
#include "window_fixture.h"

namespace tempest::testing {
namespace {

using HistoryTest = WindowTest;

TEST_F(HistoryTest, EveryFinishedRunOfBothSuitesIsAppended) {
    TForm1& window = Open();
    // Answers are used in order: the first CPU-Test run is accepted, the second declined, and the
    // third accepts the Systemtest started by AOLButton8Click.
    dialogs_.answers = {true, false, true};
    window.AOLButton2Click();
    window.AOLButton2Click();  // declined: no run, no line
    window.AOLButton8Click();
    const history::HistoryRead read = history::ReadHistory(HistoryFile());
    EXPECT_TRUE(read.warnings.empty());
    ASSERT_EQ(read.entries.size(), 2u);
    const history::HistoryEntry& cpu = read.entries[0];
    EXPECT_EQ(cpu.suite, "CPU-Test");
    EXPECT_EQ(cpu.host, "window");
    EXPECT_EQ(cpu.score, 34560);
    ASSERT_EQ(cpu.steps.size(), std::size_t(kCpuSteps));
    EXPECT_EQ(cpu.steps[0].name, "Fibonacci");
    EXPECT_EQ(cpu.steps[0].units, 1157407);  // one second of the fast clock
    EXPECT_EQ(read.entries[1].suite, "Systemtest");
    EXPECT_EQ(read.entries[1].steps.size(), std::size_t(kSystemSteps));
    EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(HistoryTest, AHistoryThatCannotBeWrittenTakesNothingFromTheRun) {
    // A plain file stands where the history's folder should be, so nothing can be created beneath
    // it and the append fails.
    WriteFile(Folder() / "a-file", "");
    customise_ = [this](WindowSetup& setup) { setup.historyFile = Folder() / "a-file" / "history.jsonl"; };
    TForm1& window = Open();
    window.AOLButton2Click();
    EXPECT_EQ(Text(3), "Test beendet");
    EXPECT_EQ(Text(21), "Dein Ergebnis: 34560 teps");
    // The records file still gets the score in its stored form, 34560 * 4 + 2048 = 140288.
    EXPECT_EQ(ProfileFile(RecordsFile()).ReadInteger("results", "cput", 0), 34560 * 4 + 2048);
    ASSERT_EQ(dialogs_.errors.size(), 1u);
    // rfind at position 0 tests only that the message starts with this prefix; the rest carries
    // the failing detail.
    EXPECT_EQ(dialogs_.errors[0].rfind("Warnung: Der Lauf fehlt im Verlauf (", 0), 0u) << dialogs_.errors[0];
    EXPECT_FALSE(window.Busy());
}

TEST_F(HistoryTest, LatestReportWritesTheNewestRunsAndOpensThem) {
    TForm1& window = Open();
    window.AOLButton8Click();
    window.AOLButton2Click();
    // Two CPU-Test runs follow the Systemtest, and the report names CPU-Test with "2 Läufe", so it
    // counts the newest suite's runs and not the Systemtest.
    window.AOLButton2Click();
    window.AOLButton4Click();
    // AOLButton4Click shows the About page first, so the link is on screen for the click at (3,
    // 3).
    QTest::mouseClick(&window.About().LatestReportLink(), Qt::LeftButton, {}, QPoint(3, 3));
    const std::filesystem::path report = Folder() / "letzter-bericht.html";
    EXPECT_EQ(links_, std::vector<std::string>{report.string()});
    const std::string html = ReadFile(report);
    EXPECT_NE(html.find("Bericht: CPU-Test"), std::string::npos);
    EXPECT_NE(html.find("2 Läufe"), std::string::npos);
    EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(HistoryTest, LatestReportWithoutRunsSaysSo) {
    TForm1& window = Open();
    window.AOLButton4Click();
    QTest::mouseClick(&window.About().LatestReportLink(), Qt::LeftButton, {}, QPoint(3, 3));
    // With an empty history no link is opened and no report file is left behind.
    EXPECT_TRUE(links_.empty());
    ASSERT_EQ(dialogs_.errors.size(), 1u);
    EXPECT_NE(dialogs_.errors[0].find("enthält keine Läufe"), std::string::npos) << dialogs_.errors[0];
    EXPECT_FALSE(std::filesystem::exists(Folder() / "letzter-bericht.html"));
}

}  // namespace
}  // namespace tempest::testing
