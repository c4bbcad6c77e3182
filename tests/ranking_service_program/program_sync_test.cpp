/*
 * Drives the program's Upload page end to end against a ranking service that an outside fixture
 * started behind an HTTPS proxy. The proxy's port, CA certificate and log folder are read from the
 * folder named by RANKING_PROGRAM_STATE. Before the window opens, SetUp fills the program's
 * profile with the sync addresses, the registration data and a system record of 4711, and points
 * the window's HTTP options at the fixture's CA. Synchronise clicks through one synchronisation
 * and answers the password dialog from a timer. The test then checks the answers shown, the files
 * downloaded, the world record taken over, and that no log holds the password.
 */
#include <QLineEdit>
#include <QSslCertificate>
#include <QTimer>

#include "ranking_service/program_settings.h"
#include "records/profile_file.h"
#include "records/records.h"
#include "shell/ranking_ui/password_dialog.h"
#include "shell/ranking_ui/sync_panel.h"
#include "shell/ranking_ui/upload_strip.h"
#include "widgets/aol_button.h"
#include "window_fixture.h"

namespace tempest::testing {
namespace {

// Returns the first line of the named state file, or the whole text if it has no newline.
std::string StateLine(const char* name) {
    const char* state = std::getenv("RANKING_PROGRAM_STATE");
    const std::string text = ReadFile(std::filesystem::path(state ? state : "") / name);
    return text.substr(0, text.find('\n'));
}

// The program's Upload page against the ranking service behind nginx with
// https, as a user would set it up with the sample configuration.
class ProgramSyncTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        base_ = "https://127.0.0.1:" + StateLine("https_port") + "/";
        ca_ = std::filesystem::path(std::getenv("RANKING_PROGRAM_STATE")) / "ca.pem";
        const ProfileFile file(RecordsFile());
        // Points each of the program's sync addresses at the service's base URL.
        for (const auto& [key, value] : ranking::SyncKeys(base_)) file.WriteString("sync", key, value);
        file.WriteString("reg", "nick", nick_);
        file.WriteString("reg", "email", "max@example.test");
        file.WriteString("reg", "cpu", "AMD Athlon XP");
        file.WriteString("reg", "freq", "1700+");
        file.WriteString("reg", "freqoc", "1700+");
        // The system record 4711 is written in its encoded form, with its check value beside it.
        file.WriteInteger(kResultsSection, kSystemRecordKey, EncodeRecord(4711));
        file.WriteInteger(kResultsSection, kSystemRecordCheckKey, 4711);
        // Makes the window's HTTP options use the fixture's CA file.
        customise_ = [this](WindowSetup& setup) { setup.httpOptions.caFile = ca_.string(); };
    }

    // One synchronisation with the password typed into the dialog; returns
    // the upload's answer as the strip shows it.
    std::string Synchronise(TForm1& window, const QString& password) {
        emit window.Button(3).OnClick(&window.Button(3));
        // Polls every 10 ms; once the password dialog is visible, it types the password, presses
        // Return and schedules its own deletion.
        auto* poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, poll, [&window, poll, password] {
            TForm2& dialog = window.Form2();
            if (!dialog.isVisible()) return;
            poll->deleteLater();
            QTest::keyClicks(&dialog.Edit1(), password);
            QTest::keyClick(&dialog.Edit1(), Qt::Key_Return);
        });
        poll->start(10);
        emit window.Sync().AOLButton6().OnClick(&window.Sync().AOLButton6());
        UploadStrip& strip = window.Sync().WebBrowser1();
        // Waits up to 60 seconds for the upload strip to finish.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !strip.Running(); }, 60000));
        return strip.toPlainText().trimmed().toStdString();
    }

    const std::string nick_ = "Max Muster";
    std::string base_;
    std::filesystem::path ca_;
};

TEST_F(ProgramSyncTest, TheUploadIsStoredAndTheNextSynchronisationReadsTheWorldRecord) {
    TForm1& window = Open();
    window.Sync().WebBrowser1().AddCaCertificates(QSslCertificate::fromPath(QString::fromStdString(ca_.string())));

    // The strip shows the service's answer as plain text.
    EXPECT_EQ(Synchronise(window, "a+b c"), "Nickname registriert. Ergebnis gespeichert: Platz 1 von 1.");
    EXPECT_TRUE(dialogs_.errors.empty());
    // The service's version file was downloaded into the program folder.
    EXPECT_EQ(ReadFile(Folder() / "v_id.res"), "V331\r\n");
    EXPECT_TRUE(dialogs_.questions.empty());  // no update offered

    // The upload runs beside the downloads, so the first list may come
    // before it; the second synchronisation sees it for sure.
    EXPECT_EQ(Synchronise(window, "a+b c"), "unverändert: Platz 1 von 1.");
    EXPECT_TRUE(dialogs_.errors.empty());
    const std::string list = ReadFile(Folder() / "rnk_te.res");
    // The date after the last ';' is cut off before comparing.
    EXPECT_EQ(list.substr(0, list.rfind(';')), "1;Max Muster;AMD Athlon XP;1700+;4711;1700+;-");
    // The top result in the list becomes the world record, shown on label 10 and stored in the
    // profile.
    EXPECT_EQ(Text(10), "Weltrekord: 4711 teps");
    EXPECT_EQ(ProfileFile(RecordsFile()).ReadInteger(kResultsSection, kWorldRecordKey, 0), 4711);

    // A wrong password is refused and nothing is stored.
    EXPECT_EQ(Synchronise(window, "falsch"), "Falsches Passwort für diesen Nickname. Nichts gespeichert.");

    // Neither nginx nor the service wrote the password anywhere.
    const std::filesystem::path root = StateLine("root");
    for (const char* log : {"tempest3-ranking.access.log", "tempest3-ranking.error.log", "service.log"}) {
        const std::string text = ReadFile(root / log);
        // Neither the query's password field name nor the wrong password appears in any log.
        EXPECT_EQ(text.find("Passwort"), std::string::npos) << log;
        EXPECT_EQ(text.find("falsch"), std::string::npos) << log;
    }
    // The access log records the submit path without its query.
    EXPECT_NE(ReadFile(root / "tempest3-ranking.access.log").find("\"GET /submit.php\" 200"), std::string::npos);
}

}  // namespace
}  // namespace tempest::testing
