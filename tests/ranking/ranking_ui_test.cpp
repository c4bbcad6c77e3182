/*
 * Drives the ranking dialogs with real widget events and checks what they return, show and write.
 * RunDialog opens the password dialog and runs a test script while Ask() waits. FormFixture builds
 * a profile form over a te3.ini in a temporary folder. UploadAndShow starts an upload strip and
 * waits for its finished handler. The upload tests run against a local ranking service over http
 * and https and read its upload log to see exactly which path and query arrived. Messages and
 * errors go to recording callbacks instead of boxes, so tests compare their texts.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSslCertificate>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "ranking/upload_address.h"
#include "support/ranking_service.h"
#include "shell/ranking_ui/password_dialog.h"
#include "shell/ranking_ui/profile_form.h"
#include "shell/ranking_ui/upload_strip.h"
#include "support/file_contents.h"
#include "support/temp_folder.h"
#include "widgets/aol_button.h"

namespace tempest {
namespace {


// Processes events until done() holds or ten seconds have passed.
bool ProcessUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The condition is asked once more after the loop, so one that became true during the last 20
    // ms slice still counts as success.
    return done();
}

// What the user does while the dialog is open, then the dialog's answer.
struct DialogRun {
    std::optional<std::string> password;
    std::vector<std::string> messages;
    QString shownWhileTyping;
    bool stillOpenAfterEmptyOk = false;
};

DialogRun RunDialog(const std::function<void(TForm2&, DialogRun&)>& act) {
    DialogRun run;
    // The message callback collects the texts the dialog would otherwise show, so tests can count
    // and compare them.
    TForm2 dialog(nullptr, [&run](const std::string& text) { run.messages.push_back(text); });
    // With zero delay the script fires only once events are processed, which happens inside Ask()
    // while the dialog is open; run directly it would act on a dialog not yet shown.
    QTimer::singleShot(0, &dialog, [&] {
        act(dialog, run);
        // Whatever the script left open is closed like the title bar would.
        if (dialog.isVisible()) dialog.reject();
    });
    run.password = dialog.Ask();
    // Checked after every run, whatever the outcome: the password field is empty once Ask() has
    // returned.
    EXPECT_TRUE(dialog.Edit1().text().isEmpty());
    return run;
}

TEST(PasswordDialog, ReturnsThePasswordOnReturnEnterOrOk) {
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Both the main Return key and keypad Enter must accept; the keypad key is sent with
        // KeypadModifier, as real keypad presses carry it.
        const DialogRun run = RunDialog([key](TForm2& dialog, DialogRun& seen) {
            QTest::keyClicks(&dialog.Edit1(), "a+b c");
            // Five typed characters show as five asterisks, while the text itself, with its plus
            // and space, is returned unchanged.
            seen.shownWhileTyping = dialog.Edit1().displayText();
            QTest::keyClick(&dialog.Edit1(), key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        });
        EXPECT_EQ(run.password, "a+b c");
        EXPECT_EQ(run.shownWhileTyping, "*****");
        EXPECT_TRUE(run.messages.empty());
    }
    const DialogRun clicked = RunDialog([](TForm2& dialog, DialogRun&) {
        QTest::keyClicks(&dialog.Edit1(), "geheim");
        // Emitting the button's OnClick directly stands in for a mouse click on OK.
        emit dialog.AOLButton1().OnClick(&dialog.AOLButton1());
    });
    EXPECT_EQ(clicked.password, "geheim");
}

TEST(PasswordDialog, RefusesAnEmptyPasswordAndStaysOpen) {
    const DialogRun run = RunDialog([](TForm2& dialog, DialogRun& seen) {
        // Return on an empty field must show the message once and leave the dialog open, so the
        // later "x" can still be accepted.
        QTest::keyClick(&dialog.Edit1(), Qt::Key_Return);
        seen.stillOpenAfterEmptyOk = dialog.isVisible();
        QTest::keyClicks(&dialog.Edit1(), "x");
        QTest::keyClick(&dialog.Edit1(), Qt::Key_Return);
    });
    EXPECT_TRUE(run.stillOpenAfterEmptyOk);
    EXPECT_EQ(run.messages, std::vector<std::string>{"Sie müssen ein Passwort angeben!"});
    EXPECT_EQ(run.password, "x");
}

TEST(PasswordDialog, ClosedWithoutOkGivesNoPassword) {
    const DialogRun run = RunDialog([](TForm2& dialog, DialogRun&) {
        QTest::keyClicks(&dialog.Edit1(), "typed");
        // Escape closes without OK, so the typed text is discarded and Ask() gives no value.
        QTest::keyClick(&dialog.Edit1(), Qt::Key_Escape);
    });
    EXPECT_EQ(run.password, std::nullopt);
}

// Members are built in order: the folder first, then the file inside it, then the form over that
// file. The callbacks capture this, so a fixture must stay where it was made.
struct FormFixture {
    testing::TempFolder folder;
    ProfileFile file{folder.Path() / "te3.ini"};
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    ProfileForm form{nullptr, file, [this](const std::string& text) { messages.push_back(text); },
                     [this](const std::string& text) { errors.push_back(text); }};
};

TEST(ProfileForm, StartsWithoutAProcessorAndKeepsTheSelectionForAnUnknownOne) {
    FormFixture fixture;
    // Nothing is selected before the first Load.
    EXPECT_EQ(fixture.form.ComboBox1().currentIndex(), -1);
    // A processor name not in the list leaves the selection untouched: it stays at -1 here and
    // keeps the earlier known name after a successful load.
    fixture.file.WriteString("reg", "cpu", "Cyrix 6x86");
    fixture.form.Load();
    EXPECT_EQ(fixture.form.ComboBox1().currentIndex(), -1);
    fixture.file.WriteString("reg", "cpu", "AMD Athlon XP");
    fixture.file.WriteString("reg", "nick", "Max");
    fixture.form.Load();
    EXPECT_EQ(fixture.form.ComboBox1().currentText(), "AMD Athlon XP");
    EXPECT_EQ(fixture.form.Edit(1).text(), "Max");
    fixture.file.WriteString("reg", "cpu", "Cyrix 6x86");
    fixture.form.Load();
    EXPECT_EQ(fixture.form.ComboBox1().currentText(), "AMD Athlon XP");
}

TEST(ProfileForm, TabsThroughTheFieldsInTheStatedOrder) {
    FormFixture fixture;
    std::vector<QString> order;
    // Walks the focus chain from the first edit, skipping widgets that do not take Tab focus, and
    // records six object names.
    QWidget* widget = &fixture.form.Edit(1);
    for (int i = 0; i < 6; ++i) {
        order.push_back(widget->objectName());
        do widget = widget->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus));
    }
    EXPECT_EQ(order, (std::vector<QString>{"Edit1", "Edit2", "ComboBox1", "Edit3", "Edit4", "Edit5"}));
}

TEST(ProfileForm, SavesOnlyAFormWithEveryMandatoryValue) {
    FormFixture fixture;
    fixture.form.Edit(1).setText("Max");
    fixture.form.Edit(2).setText("max@example.test");
    fixture.form.Edit(4).setText("1700+");
    // Without a processor and a homepage the save is refused with the message, and no file is
    // created.
    emit fixture.form.AOLButton7().OnClick(&fixture.form.AOLButton7());
    EXPECT_EQ(fixture.messages, std::vector<std::string>{"Bitte alle Angaben mit einem * machen"});
    EXPECT_FALSE(std::filesystem::exists(fixture.file.Path()));

    fixture.form.ComboBox1().setCurrentIndex(6);
    fixture.form.Edit(3).setText("www.example.test");
    emit fixture.form.AOLButton7().OnClick(&fixture.form.AOLButton7());
    EXPECT_EQ(fixture.messages.back(), "Registrierung erfolgreich");
    EXPECT_EQ(fixture.file.ReadString("reg", "cpu", ""), "AMD Athlon XP");
    EXPECT_EQ(fixture.file.ReadString("reg", "freqoc", ""), "1700+");
    EXPECT_EQ(fixture.file.ReadString("reg", "url", ""), "http://www.example.test");
}

TEST(ProfileForm, AFailedWriteShowsTheErrorInsteadOfSuccess) {
    FormFixture fixture;
    // A file in a folder that does not exist makes the write fail. This form reuses the fixture's
    // recorders, and the fixture's own form is left alone.
    ProfileForm form(nullptr, ProfileFile(fixture.folder.Path() / "missing" / "te3.ini"),
                     [&](const std::string& text) { fixture.messages.push_back(text); },
                     [&](const std::string& text) { fixture.errors.push_back(text); });
    form.Edit(1).setText("Max");
    form.Edit(2).setText("m");
    form.Edit(4).setText("2200");
    form.ComboBox1().setCurrentIndex(0);
    form.Save();
    EXPECT_TRUE(fixture.messages.empty());
    ASSERT_EQ(fixture.errors.size(), 1u);
    // Exactly one error whose text begins with "nach ", and no success message.
    EXPECT_EQ(fixture.errors[0].rfind("nach ", 0), 0u);
}

std::string UploadAndShow(UploadStrip& strip, const std::string& address) {
    bool finished = false;
    // The handler is set before Start, so a quick finish is not missed.
    strip.SetFinishedHandler([&] { finished = true; });
    strip.Start(address);
    EXPECT_TRUE(ProcessUntil([&] { return finished; }));
    return strip.toPlainText().trimmed().toStdString();
}

TEST(UploadStrip, SendsTheAddressAsComposedAndShowsTheAnswer) {
    const testing::RankingService service;
    UploadStrip strip(nullptr);
    // Trusting the service's test authority lets the https round succeed.
    strip.AddCaCertificates(QSslCertificate::fromPath(QString::fromStdString(service.CaFile().string())));
    UploadValues values;
    // The nick carries "&" and "=", and the password "+", space and "#", so only proper encoding
    // keeps each within its own field.
    values.nick = "Max&Passwort=x";
    values.password = "a+b c#";
    values.homepage = "http://www.example.test/?a=1";
    values.record = -512;
    for (const std::string& base : {service.Http(), service.Https()}) {
        SCOPED_TRACE(base);
        const std::string address = ComposeUploadAddress(base + "/r/submit.php", values);
        EXPECT_EQ(UploadAndShow(strip, address), "danke");
        // The service logs each received path and query as one line. The address minus its base
        // must appear there, and the log is polled because it may be written after the strip
        // finishes.
        const std::string expected = address.substr(base.size());
        EXPECT_TRUE(ProcessUntil([&] { return testing::ReadFileBytes(service.UploadLog()).find(expected + "\n") != std::string::npos; }))
            << expected;
    }
}

TEST(UploadStrip, FailuresNeverShowTheAddress) {
    const testing::RankingService service;
    UploadStrip strip(nullptr);
    struct Case {
        std::string address;
        std::string shown;
    };
    // Each failure must show a fixed message and never any part of the address, including the
    // password "secret".
    const Case cases[] = {
        // No test authority: the certificate is refused, never ignored.
        {service.Https() + "/r/submit.php?Nick=n&Passwort=secret", "Upload fehlgeschlagen (Fehler 6)."},
        {service.Http() + "/r/missing.php?Nick=n&Passwort=secret", "Upload fehlgeschlagen (Fehler 203)."},
        {service.Http() + "/r/big.html?Passwort=secret", "Die Antwort des Servers ist zu groß."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.shown);
        const std::string shown = UploadAndShow(strip, test.address);
        EXPECT_EQ(shown, test.shown);
        EXPECT_EQ(shown.find("secret"), std::string::npos);
    }
}

}  // namespace
}  // namespace tempest
