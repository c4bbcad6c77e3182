/*
 * Drives the profile and synchronisation pages of the main window against a loopback ranking
 * service and a scripted server that never answers. UseService rewrites te3.ini, AnswerDialogWith
 * arms a timer that fills the password dialog once it appears, and PressOk emits the OK button's
 * click. PressOk returns only after the synchronisation has ended, so the checks that follow see
 * its outcome. These checks cover the sync log, the labels, the downloaded ranking file and the
 * service's upload log. The closing tests cut a run at each step and expect it to end with no box,
 * a window that is no longer busy and a log frozen at that step.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include "scripted_server.h"
#include "shell/ranking_ui/copy_animation.h"
#include "shell/ranking_ui/password_dialog.h"
#include "shell/ranking_ui/profile_form.h"
#include "shell/ranking_ui/sync_panel.h"
#include "support/ranking_service.h"
#include "widgets/aol_button.h"
#include "window_fixture.h"

namespace tempest::testing {
namespace {

using namespace std::chrono_literals;

// Every log line of a complete run, in order; the closing test uses their positions as the points
// at which to close the window.
const std::vector<std::string> kFullLog = {"> Initialisiere Upload", "> Sende: Tempest III - Ergebnis",
                                           "> Initialisiere Download", "> Erhalte: Rankings",
                                           "> Erhalte: Weltrekord", "> Erhalte: Versions-ID",
                                           "> Synchronisation beendet"};

// The profile and synchronisation pages of the window, over the loopback
// ranking service; the password goes in through the real dialog.
class RankingPagesTest : public WindowTest {
protected:
    // te3.ini points the synchronisation at `site` of the service (or at
    // another base address) and holds a profile.
    void UseService(const std::string& base) {
        // Both the rankings and version hosts are the loopback address, and base is also the
        // prefix of the version file's address.
        WriteFile(RecordsFile(), "[reg]\nnick=Max\nemail=max@example.test\ncpu=AMD Athlon XP\nfreq=1800\n"
                                 "[sync]\nbase=" + base + "\nversion=" + base + "bench/v_id.res\n"
                                 "home=http://home.test/\nrankingshost=127.0.0.1\nversionhost=127.0.0.1\n");
    }

    // Types `password` into the dialog once it shows and presses Return;
    // notes what the window looked like meanwhile.
    void AnswerDialogWith(const QString& password) {
        // The timer is parented to the window, so it goes with the window if the dialog never
        // shows. The polling is needed because PressOk does not return while the dialog waits,
        // which leaves the test no other point at which to type.
        auto* poll = new QTimer(window_.get());
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, password] {
            TForm2& dialog = window_->Form2();
            if (!dialog.isVisible()) return;
            // deleteLater rather than delete, because the timer is still inside its own timeout
            // slot.
            poll->deleteLater();
            // Taken while the dialog is open, so busyWhileAsking_ shows that the window was busy
            // with button 2 disabled during the question.
            busyWhileAsking_ = window_->Busy() && !window_->Button(2).Enabled();
            QTest::keyClicks(&dialog.Edit1(), password);
            QTest::keyClick(&dialog.Edit1(), Qt::Key_Return);
        });
        poll->start(10);
    }

    // Emits OnClick directly with the button as its argument, as a real click would, without
    // needing the page to be laid out on screen.
    void PressOk() { emit window_->Sync().AOLButton6().OnClick(&window_->Sync().AOLButton6()); }

    std::vector<std::string> Log() const {
        std::vector<std::string> lines;
        const QListWidget& log = window_->Sync().ListBox19();
        for (int i = 0; i < log.count(); ++i) lines.push_back(log.item(i)->text().toStdString());
        return lines;
    }

    // One service serves all cases of a test, so its upload log grows; cases look only at entries
    // after a size noted beforehand.
    const RankingService service_;
    bool busyWhileAsking_ = false;
};

TEST_F(RankingPagesTest, RegistrierungLoadsTheStoredProfileEachTimeAndSaves) {
    TForm1& window = Open();
    UseService("http://127.0.0.1:1/");
    // The bar is set to 500 so the test can see that opening Registrierung resets it to 0.
    window.StepBar1().SetPosition(500);
    emit window.Button(1).OnClick(&window.Button(1));
    EXPECT_EQ(window.ShownPage(), &window.PagePanelOf(Page::reg));
    EXPECT_EQ(window.StepBar1().Position(), 0);
    ProfileForm& form = window.Profile();
    EXPECT_EQ(form.Edit(1).text(), "Max");
    EXPECT_EQ(form.ComboBox1().currentText(), "AMD Athlon XP");

    form.Edit(4).setText("2000");
    // Saving writes the typed frequency, 2000, into te3.ini and confirms with exactly one message.
    emit form.AOLButton7().OnClick(&form.AOLButton7());
    EXPECT_EQ(dialogs_.messages, std::vector<std::string>{"Registrierung erfolgreich"});
    EXPECT_NE(ReadFile(RecordsFile()).find("freq=2000\n"), std::string::npos);

    // What changed in the file since shows when the page opens again.
    WriteFile(RecordsFile(), "[reg]\nnick=Erika\n");
    // Reopening reloads from the file: a field the file no longer holds, such as the frequency,
    // comes back empty rather than keeping 2000.
    emit window.Button(1).OnClick(&window.Button(1));
    EXPECT_EQ(form.Edit(1).text(), "Erika");
    EXPECT_EQ(form.Edit(4).text(), "");
}

TEST_F(RankingPagesTest, OkRunsTheSynchronisationThroughTheWindow) {
    TForm1& window = Open();
    struct Case {
        const char* site;
        bool offered;
    };
    // The same window runs twice: the /r/ site offers no update, while /new/ makes the run also
    // ask the update question and open the home page link.
    for (const Case& test : {Case{"/r/", false}, Case{"/new/", true}}) {
        SCOPED_TRACE(test.site);
        UseService(service_.Http() + test.site);
        // Cleared for each case, because the fixture's records carry over from the previous pass
        // of the loop.
        dialogs_.questions.clear();
        links_.clear();
        emit window.Button(3).OnClick(&window.Button(3));
        EXPECT_EQ(window.ShownPage(), &window.PagePanelOf(Page::sync));
        EXPECT_EQ(Text(3), "Bereit");
        EXPECT_TRUE(Log().empty());  // the previous run's lines are gone

        // Noted before the run, so that UploadLogged checks only requests made by this case.
        const std::size_t logged = service_.UploadLogSize();
        AnswerDialogWith("geheim");
        PressOk();

        EXPECT_TRUE(busyWhileAsking_);
        EXPECT_EQ(Log(), kFullLog);
        EXPECT_EQ(Text(3), "Synchronisation");
        EXPECT_EQ(Text(10), "Weltrekord: 10532 teps");
        EXPECT_TRUE(dialogs_.errors.empty());
        EXPECT_FALSE(window.Busy());
        for (int number : {1, 2, 3, 4, 5, 8}) EXPECT_TRUE(window.Button(number).Enabled()) << number;
        EXPECT_FALSE(window.Sync().Animate1().Running());
        // The password field is emptied after use, so the next run does not start with the old
        // password.
        EXPECT_TRUE(window.Form2().Edit1().text().isEmpty());
        // The downloads go to the ranking folder, te3.ini keeps the world record.
        EXPECT_EQ(ReadFile(RankingFolder() / "rnk_te.res").substr(0, 36), "1;Max;AMD Athlon XP;1800;10532;2004\r");
        EXPECT_NE(ReadFile(RecordsFile()).find("grecord=10532\n"), std::string::npos);
        if (test.offered) {
            EXPECT_EQ(dialogs_.questions, std::vector<std::string>{std::string("Update|") + kUpdateText});
            EXPECT_EQ(links_, std::vector<std::string>{"http://home.test/index.php?inc=tempest"});
        } else {
            EXPECT_TRUE(dialogs_.questions.empty());
            EXPECT_TRUE(links_.empty());
        }
        // The uploaded score is -512, the CPU result the window shows with no stored cput, and the
        // password is sent in the query as typed.
        EXPECT_TRUE(service_.UploadLogged(
            logged, std::string(test.site) + "submit.php?Nick=Max&Passwort=geheim&Mail=max%40example.test&Homepage="
                                             "&CPU=AMD%20Athlon%20XP&Ergebnis=-512&Takt=1800&OCTakt="));
    }
}

TEST_F(RankingPagesTest, AFailedDownloadShowsTheErrorBoxAndGivesTheButtonsBack) {
    TForm1& window = Open();
    UseService(service_.Http() + "/missing/");
    emit window.Button(3).OnClick(&window.Button(3));
    AnswerDialogWith("geheim");
    PressOk();
    // The HTTP status line reaches the error box, and the log stops at the rankings download that
    // failed.
    EXPECT_EQ(dialogs_.errors, std::vector<std::string>{"HTTP/1.1 404 Not Found."});
    EXPECT_EQ(Log().back(), "> Erhalte: Rankings");
    EXPECT_FALSE(window.Busy());
    for (int number : {1, 2, 3, 4, 5, 8}) EXPECT_TRUE(window.Button(number).Enabled()) << number;
    EXPECT_FALSE(window.Sync().Animate1().Running());
    // The failed download leaves the world record label unchanged.
    EXPECT_EQ(Text(10), "Weltrekord: 0 teps");  // as at start-up
}

TEST_F(RankingPagesTest, ClosingTheWindowDuringADownloadEndsTheRunWithoutABox) {
    // A service that accepts and never answers; the read would time out
    // with an error box long after the window has gone.
    ScriptedServer silent({{{""}, false}});
    // The 8 s read timeout keeps the run waiting long enough for the close to come first, yet
    // still ends the test if the close never happens.
    customise_ = [](WindowSetup& setup) { setup.httpOptions.readTimeout = 8s; };
    TForm1& window = Open();
    UseService(silent.Base() + "/");
    emit window.Button(3).OnClick(&window.Button(3));
    AnswerDialogWith("geheim");
    QTimer closer;
    // Closes once the log reaches the rankings download, which the silent server never answers.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (!Log().empty() && Log().back() == "> Erhalte: Rankings") window.close();
    });
    closer.start(20);
    PressOk();
    closer.stop();
    // The run counts as abandoned by the close, and no ranking file exists because no download
    // completed.
    EXPECT_TRUE(window.RunAbandonedByClose());
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.Busy());
    EXPECT_FALSE(window.Sync().Running());
    EXPECT_TRUE(dialogs_.errors.empty());
    EXPECT_EQ(Log().back(), "> Erhalte: Rankings");
    EXPECT_FALSE(std::filesystem::exists(RankingFolder() / "rnk_te.res"));
}

// Closing the window while any line of the log is being written, while the
// password is asked or while the error box is open ends the synchronisation
// there, without a box and without the buttons coming back.
TEST_F(RankingPagesTest, ClosingAtAnyStepOfASynchronisationEndsItQuietly) {
    struct Case {
        std::string what;
        std::string site;
        std::size_t closeAtLine;  // 0: while asking for the password or while the error box shows
        std::size_t errors;
    };
    // Two cases close before any log line appears: one while the password dialog shows and one
    // while the 404 error box shows. One more case follows for each line of the full log.
    std::vector<Case> cases = {{"password", "/r/", 0, 0}, {"error box", "/missing/", 0, 1}};
    for (std::size_t line = 1; line <= kFullLog.size(); ++line) cases.push_back({kFullLog[line - 1], "/r/", line, 0});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Open is called for each case, because each case ends with the window closed.
        TForm1& window = Open();
        UseService(service_.Http() + test.site);
        emit window.Button(3).OnClick(&window.Button(3));
        QListWidget& log = window.Sync().ListBox19();
        // rowsInserted fires as each line is added, so the close lands while that step is still
        // running.
        QObject::connect(log.model(), &QAbstractItemModel::rowsInserted, &log, [&] {
            if (test.closeAtLine != 0 && std::size_t(log.count()) == test.closeAtLine) window.close();
        });
        if (test.closeAtLine == 0 && test.errors == 0) {
            // In the password case, the timer closes the window and then rejects the dialog, so
            // the run meets the close as soon as the dialog returns.
            auto* poll = new QTimer(&window);
            QObject::connect(poll, &QTimer::timeout, poll, [&window, poll] {
                if (!window.Form2().isVisible()) return;
                poll->stop();
                window.close();
                window.Form2().reject();
            });
            poll->start(10);
        } else {
            AnswerDialogWith("geheim");
        }
        // Only the missing-site case shows an error box, and this hook closes the window while
        // that box is open.
        dialogs_.whileShowingError = [&window] { window.close(); };
        PressOk();
        EXPECT_TRUE(window.RunAbandonedByClose());
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(window.Busy());
        EXPECT_FALSE(window.Sync().Running());
        EXPECT_EQ(dialogs_.errors.size(), test.errors);
        // The log keeps exactly the lines written up to the close and none after it.
        if (test.closeAtLine != 0) {
            EXPECT_EQ(Log().size(), test.closeAtLine);
        }
        // Reset because dialogs_ carries over from one case to the next.
        dialogs_.errors.clear();
        dialogs_.whileShowingError = nullptr;
    }
}

}  // namespace
}  // namespace tempest::testing
