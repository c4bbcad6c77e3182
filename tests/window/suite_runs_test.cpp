/*
 * Drives the main window's CPU-Test and Systemtest buttons through the WindowTest fixture. In that
 * fixture the scripted dialogs answer Yes unless a test queues answers, the fast clock makes each
 * step last one second, and tiny kernels call the DuringKernel hook at every step. Tests check the
 * status labels read through Text, the results grid, the two step bars, the page on show and the
 * records file. They use the hook to click, close the window or throw in the middle of a run. A
 * last group checks the About page: its tabs, its reload on each click and its links.
 */
#include <QListWidget>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTextBrowser>

#include "common/error.h"
#include "records/profile_file.h"
#include "shell/window/pages/about_page.h"
#include "shell/window/pages/page_panel.h"
#include "shell/window/results_grid.h"
#include "widgets/aol_button.h"
#include "window_fixture.h"

namespace tempest::testing {
namespace {

using SuiteRunTest = WindowTest;

// The caption and the text joined by the '|' that ScriptedDialogs::AskYesNo puts between them,
// with the '\r' line breaks the question box later turns into newlines.
constexpr const char* kQuestion =
    "Test starten?|Schließen Sie alle nicht benötigten Anwendungen.\rDrücken Sie während des Testes keine "
    "Taste.\r\rWollen Sie fortfahren?";

// A click the way the display server delivers it: queued, handled later.
void QueueClick(QWidget& widget) {
    // A point inside any button; the global position is derived from it so both coordinates of the
    // event agree.
    const QPointF at(5, 5);
    const QPointF global = widget.mapToGlobal(at);
    // Posting rather than sending leaves press and release in the queue until some later event
    // pump, so a test can tell whether the click lands during a run or after it.
    QCoreApplication::postEvent(&widget, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                         Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&widget, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                         Qt::NoButton, Qt::NoModifier));
}

// Reads every row of one grid column, header row 0 included; the cast relies on StringGrid1 being
// a ResultsGrid.
std::vector<std::string> Column(TForm1& window, int column) {
    std::vector<std::string> cells;
    auto& grid = static_cast<ResultsGrid&>(window.StringGrid1());
    for (int row = 0; row < ResultsGrid::kRows; ++row) cells.push_back(grid.Cell(column, row).toStdString());
    return cells;
}

TEST_F(SuiteRunTest, CpuTestAnsweredYesFillsTheTableAndKeepsTheRecord) {
    TForm1& window = Open();
    window.AOLButton2Click();
    // No answers are queued, so the scripted dialogs say Yes: exactly one question is asked and
    // the run goes ahead.
    EXPECT_EQ(dialogs_.questions, std::vector<std::string>{kQuestion});
    EXPECT_EQ(Text(3), "Test beendet");
    EXPECT_EQ(Text(21), "Dein Ergebnis: 34560 teps");
    EXPECT_EQ(Text(13), "CPU-Test: 34560 teps");
    EXPECT_EQ(window.ShownPage(), &window.PagePanelOf(Page::cpumain));
    const std::vector<std::string> times = Column(window, 1);
    EXPECT_EQ(times[0], " Zeit");
    // Rows 1 to kCpuSteps hold one time per step, and every step takes the same time on the fast
    // clock, so all rows match.
    for (int row = 1; row <= kCpuSteps; ++row) EXPECT_EQ(times[std::size_t(row)], "   1157.407 ms") << row;
    // The second bar counts finished steps, twelve for the CPU-Test.
    EXPECT_EQ(window.StepBar2().Position(), 12);
    EXPECT_FALSE(window.Busy());
    // The record is stored encoded, as the score times four plus 2048, not as the raw score.
    EXPECT_EQ(ProfileFile(RecordsFile()).ReadInteger("results", "cput", 0), 34560 * 4 + 2048);
}

TEST_F(SuiteRunTest, CpuTestAnsweredNoResetsBarsAndResultOnly) {
    TForm1& window = Open();
    // The first run is answered Yes by default, so the table has times for the refused run to
    // keep.
    window.AOLButton2Click();
    const std::vector<std::string> table = Column(window, 1);
    // Moves the bar off its end so that the reset to zero after No can be seen.
    window.StepBar2().SetPosition(7);
    dialogs_.answers = {false};
    window.AOLButton2Click();
    EXPECT_EQ(window.StepBar1().Position(), 0);
    EXPECT_EQ(window.StepBar2().Position(), 0);
    // A refused CPU-Test clears the bars and the result line, but leaves the status text and the
    // earlier step times as they were.
    EXPECT_EQ(Text(21), "");
    EXPECT_EQ(Text(3), "Test beendet");
    EXPECT_EQ(Column(window, 1), table);
}

TEST_F(SuiteRunTest, SystemTestAnsweredNoChangesNothing) {
    TForm1& window = Open();
    // Shows the About page first, so the page still being on show proves that the refused
    // Systemtest switched no page.
    window.AOLButton4Click();
    // These values must survive a refused Systemtest untouched, unlike the bars and result line a
    // refused CPU-Test resets.
    window.RecordLabel(21).SetText("Dein Ergebnis: 5 teps");
    window.StepBar1().SetPosition(300);
    window.StepBar2().SetPosition(4);
    const std::string before = ReadFile(RecordsFile());
    dialogs_.answers = {false};
    window.AOLButton8Click();
    EXPECT_EQ(dialogs_.questions.size(), 1u);
    EXPECT_EQ(Text(21), "Dein Ergebnis: 5 teps");
    EXPECT_EQ(window.StepBar1().Position(), 300);
    EXPECT_EQ(window.StepBar2().Position(), 4);
    EXPECT_EQ(window.ShownPage(), &window.PagePanelOf(Page::about));
    EXPECT_EQ(ReadFile(RecordsFile()), before);
}

TEST_F(SuiteRunTest, SystemTestAnsweredYesRunsElevenStepsAndKeepsTheRecordPair) {
    TForm1& window = Open();
    window.AOLButton8Click();
    EXPECT_EQ(Text(3), "Test beendet");
    EXPECT_EQ(Text(21), "Dein Ergebnis: 78545 teps");
    EXPECT_EQ(Text(9), "Dein Rekord: 78545 teps");
    EXPECT_EQ(window.ShownPage(), &window.PagePanelOf(Page::systak));
    // Eleven steps in the Systemtest, against twelve in the CPU-Test.
    EXPECT_EQ(window.StepBar2().Position(), 11);
    const ProfileFile profile(RecordsFile());
    // The Systemtest keeps two keys: the encoded record and the raw score.
    EXPECT_EQ(profile.ReadInteger("results", "precord", 0), 78545 * 4 + 2048);
    EXPECT_EQ(profile.ReadInteger("results", "precordraw", 0), 78545);
}

TEST_F(SuiteRunTest, ClickQueuedDuringTheLastStepIsDropped) {
    TForm1& window = Open();
    // Step indices run from 0, so this fires in the last step and queues a click on the CPU-Test
    // button while the run is still busy.
    DuringKernel() = [&window](int step) {
        if (step == kCpuSteps - 1) QueueClick(window.Button(2));
    };
    window.AOLButton2Click();
    DuringKernel() = nullptr;
    // Flushes the queued press and release after the run; they must not start a second run, so
    // only one question has been asked.
    ASSERT_TRUE(PostedEventsHandled());
    EXPECT_EQ(dialogs_.questions.size(), 1u);
    // The same click after the run starts one.
    dialogs_.answers = {false};
    // The same queued click with the window idle reaches the button and asks again; the No answer
    // keeps that run from starting.
    QueueClick(window.Button(2));
    EXPECT_TRUE(QTest::qWaitFor([this] { return dialogs_.questions.size() == 2u; }, 5000));
}

TEST_F(SuiteRunTest, SideButtonsAndLogoIgnoreClicksWhileBusy) {
    TForm1& window = Open();
    std::vector<bool> enabled;
    // At step 2, in mid-run, records each side button's enabled state and clicks it and the logo;
    // none of these may act.
    DuringKernel() = [&](int step) {
        if (step != 2) return;
        for (int number : {1, 2, 3, 4, 5, 8}) {
            enabled.push_back(window.Button(number).Enabled());
            QTest::mouseClick(&window.Button(number), Qt::LeftButton, {}, QPoint(5, 5));
        }
        QTest::mouseClick(&window.Image1(), Qt::LeftButton, {}, QPoint(5, 5));
    };
    window.AOLButton2Click();
    EXPECT_EQ(enabled, std::vector<bool>(6, false));
    EXPECT_EQ(window.ShownPage(), &window.PagePanelOf(Page::cpumain));
    EXPECT_EQ(dialogs_.questions.size(), 1u);
    // No link was opened, so the logo click during the run was ignored.
    EXPECT_TRUE(links_.empty());
    for (int number : {1, 2, 3, 4, 5, 8}) EXPECT_TRUE(window.Button(number).Enabled()) << number;
    // After the run the same logo click opens the program's page, which proves the click itself
    // reaches the logo.
    QTest::mouseClick(&window.Image1(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(links_, std::vector<std::string>{"https://tempest3.example.org/"});
}

TEST_F(SuiteRunTest, ErrorInsideARunShowsTheBoxThenGivesTheButtonsBack) {
    TForm1& window = Open();
    // A record already on file, which the failed run must leave byte for byte unchanged.
    WriteFile(RecordsFile(), "[results]\ncput=4048\n");
    DuringKernel() = [](int step) {
        // Throwing from step 2 aborts the run inside its third step.
        if (step == 2) throw Error("Nicht genug Speicher für das Sieb");
    };
    window.AOLButton2Click();
    // The box text gains a full stop, as ErrorBoxText adds one.
    EXPECT_EQ(dialogs_.errors, std::vector<std::string>{"Nicht genug Speicher für das Sieb."});
    // The status keeps the label of the step that failed, the third of twelve.
    EXPECT_EQ(Text(3), "3/12 - Eratos");
    EXPECT_FALSE(window.Busy());
    for (int number : {1, 2, 3, 4, 5, 8}) EXPECT_TRUE(window.Button(number).Enabled()) << number;
    EXPECT_EQ(ReadFile(RecordsFile()), "[results]\ncput=4048\n");
}

// Closing the window at any step, at once or as a queued event the next wait
// delivers (after the last step: the one that gives the buttons back), ends
// the run there without a box, a record or a later step.
TEST_F(SuiteRunTest, ClosingAtAnyStepEndsTheRunWithoutBoxOrRecord) {
    // Holds the keys of both suites, so a record written by either run would change the file.
    const std::string records = "[results]\ncput=4048\nprecord=2048\nprecordraw=0\n";
    for (const bool system : {false, true}) {
        // Every step of each suite is tried twice, once with a direct close and once with a queued
        // one, each time on a fresh window.
        for (int closeAt = 0; closeAt < (system ? kSystemSteps : kCpuSteps); ++closeAt) {
            for (const bool queued : {false, true}) {
                SCOPED_TRACE((system ? "Systemtest step " : "CPU-Test step ") + std::to_string(closeAt) +
                             (queued ? ", queued close" : ", close"));
                // With 1 ms ticks each delay of the CPU-Test pumps once, so a queued close is
                // delivered within the step it was queued in.
                clock_.tickMs = system ? 50 : 1;
                TForm1& window = Open();
                // Written after Open, so the check at the end compares against exactly these
                // bytes.
                WriteFile(RecordsFile(), records);
                int stepsAfterClose = 0;
                bool closed = false;
                DuringKernel() = [&](int step) {
                    // Any kernel call after the close is a step that should not have run.
                    if (closed) ++stepsAfterClose;
                    if (step != closeAt) return;
                    closed = true;
                    if (queued) {
                        // Queued, the close arrives at the next event pump the run makes, not
                        // inside the kernel.
                        QMetaObject::invokeMethod(&window, [&window] { window.close(); }, Qt::QueuedConnection);
                    } else {
                        window.close();
                    }
                };
                system ? window.AOLButton8Click() : window.AOLButton2Click();
                EXPECT_TRUE(closed);
                EXPECT_EQ(stepsAfterClose, 0);
                EXPECT_FALSE(window.isVisible());
                EXPECT_TRUE(dialogs_.errors.empty());
                EXPECT_FALSE(window.Busy());
                // The cast reaches Enabled on the run's timer, which must be stopped once the run
                // has ended.
                EXPECT_FALSE(static_cast<WindowTimer&>(window.Timer2()).Enabled());
                EXPECT_EQ(ReadFile(RecordsFile()), records);
            }
        }
    }
}

// A close while the error box of a failed step is open: the box stays the
// only one, and the run ends as after any close.
TEST_F(SuiteRunTest, ClosingDuringTheErrorBoxEndsTheRunQuietly) {
    TForm1& window = Open();
    DuringKernel() = [](int step) {
        if (step == 2) throw Error("Nicht genug Speicher für das Sieb");
    };
    // Closes the window from inside the error box, so the close lands while the failed run is
    // still unwinding.
    dialogs_.whileShowingError = [&window] { window.close(); };
    window.AOLButton2Click();
    // Still one error: the close must not raise a second box.
    EXPECT_EQ(dialogs_.errors, std::vector<std::string>{"Nicht genug Speicher für das Sieb."});
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.Busy());
    EXPECT_FALSE(static_cast<WindowTimer&>(window.Timer2()).Enabled());
}

TEST_F(SuiteRunTest, AboutShowsTheFirstTabAndReloadsThePages) {
    TForm1& window = Open();
    // The About page's manual tab reads this file, so writing it before each click shows whether
    // the page reloads.
    WriteFile(Folder() / "manual.html", "<p>erste Fassung</p>");
    window.AOLButton4Click();
    AboutPage& about = window.About();
    EXPECT_TRUE(about.WebBrowser(2).toPlainText().contains("erste Fassung"));
    // Leaves another tab selected, which the next About click must reset to the first.
    about.PageControl1().setCurrentIndex(2);
    WriteFile(Folder() / "manual.html", "<p>zweite Fassung</p>");
    window.AOLButton4Click();
    EXPECT_TRUE(about.WebBrowser(2).toPlainText().contains("zweite Fassung"));
    EXPECT_EQ(about.PageControl1().currentIndex(), 0);
    EXPECT_EQ(about.PageControl1().tabText(1).toStdString(), "Tests");
    // The fourth browser has no file to show and shows the not-available text instead.
    EXPECT_TRUE(about.WebBrowser(4).toPlainText().contains("nicht vorhanden"));
    EXPECT_EQ(window.ShownPage(), &window.PagePanelOf(Page::about));
    EXPECT_EQ(Text(3), "Bereit");
    EXPECT_EQ(about.RecordsFileLabel().text().toStdString(), "Rekorde in " + RecordsFile().string());
}

TEST_F(SuiteRunTest, AboutLinksOpenThroughOpenLink) {
    TForm1& window = Open();
    window.AOLButton4Click();
    AboutPage& about = window.About();
    QListWidget& credits = about.ListBox18();
    // The third of eight entries is clicked at the centre of its rectangle, in the viewport, where
    // a list receives its clicks.
    ASSERT_EQ(credits.count(), 8);
    QTest::mouseClick(credits.viewport(), Qt::LeftButton, {}, credits.visualItemRect(credits.item(2)).center());
    QTest::mouseClick(&about.Label48(), Qt::LeftButton, {}, QPoint(3, 3));
    // Both clicks go through the open-link handler the fixture installs, and are recorded in click
    // order.
    EXPECT_EQ(links_, (std::vector<std::string>{"https://cmake.org/", "https://tempest3.example.org/"}));
}

}  // namespace
}  // namespace tempest::testing
