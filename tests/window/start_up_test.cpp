/*
 * Checks what the main window shows at start-up: defaults without te3.ini, and the personal, world
 * and CPU records read from it. It also checks the repair of a personal record whose stored pair
 * does not agree. A parameterised suite feeds it consistent, zero, forged and half-missing pairs.
 * The last test shows a real message box and checks that the start-up work runs only once across
 * later hides, shows and activations.
 */
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "records/profile_file.h"
#include "shell/window/dialogs.h"
#include "shell/window/pages/about_page.h"
#include "window_fixture.h"
#include "widgets/led_display.h"

namespace tempest::testing {
namespace {

using StartUpTest = WindowTest;

TEST_F(StartUpTest, WithoutRecordsFileShowsDefaultsAndNoMessage) {
    TForm1& window = Open();
    EXPECT_EQ(Text(9), "Dein Rekord: -");
    EXPECT_EQ(Text(10), "Weltrekord: 0 teps");
    EXPECT_EQ(Text(13), "CPU-Test: -512 teps");
    EXPECT_EQ(Text(3), "Bereit");
    EXPECT_EQ(window.About().Label49().text().toStdString(), "Registriert für: Unregistriert");
    EXPECT_DOUBLE_EQ(double(window.LEDDisplay1().Value()), 1234.5);
    EXPECT_EQ(window.ShownPage(), nullptr);
    EXPECT_TRUE(dialogs_.messages.empty());
    // Start-up only reads: it creates no records file when there is none.
    EXPECT_FALSE(std::filesystem::exists(RecordsFile()));
}

// One te3.ini variant: the lines added under [results], the personal-record label they should
// produce, and whether the pair counts as damaged.
struct RecordsCase {
    const char* name;
    std::string file;
    std::string personal;
    bool damaged;
};

// Makes gtest print the case name instead of the struct's raw bytes.
void PrintTo(const RecordsCase& c, std::ostream* out) { *out << c.name; }

class StartUpRecords : public WindowTest, public ::testing::WithParamInterface<RecordsCase> {};

TEST_P(StartUpRecords, ShowsRecordsAndRepairsAForgedPair) {
    const RecordsCase& c = GetParam();
    // The world record and cput are the same in every case, so only the personal pair varies;
    // cput=4048 shows as (4048 - 2048) / 4 = 500.
    WriteFile(RecordsFile(), "[results]\n" + c.file + "grecord=77\ncput=4048\n[reg]\nnick=Kim\n");
    TForm1& window = Open();
    EXPECT_EQ(Text(9), c.personal);
    EXPECT_EQ(Text(10), "Weltrekord: 77 teps");
    EXPECT_EQ(Text(13), "CPU-Test: 500 teps");
    EXPECT_EQ(window.About().Label49().text().toStdString(), "Registriert für: Kim");
    const ProfileFile profile(RecordsFile());
    // A damaged pair is reset to precord 2048 with precordraw 0, the same pair the Zero case
    // accepts as a record of 0.
    if (c.damaged) {
        EXPECT_EQ(dialogs_.messages, std::vector<std::string>{"te3.ini beschädigt. Lösche persönlichen Rekord."});
        EXPECT_EQ(profile.ReadString("results", "precord", ""), "2048");
        EXPECT_EQ(profile.ReadString("results", "precordraw", ""), "0");
    } else {
        EXPECT_TRUE(dialogs_.messages.empty());
    }
}

// Consistent pairs satisfy precord = precordraw * 4 + 2048: 9500 gives 40048 and 0 gives 2048,
// while 9512 would need 40096. A pair missing either half is damaged too.
INSTANTIATE_TEST_SUITE_P(
    Pairs, StartUpRecords,
    ::testing::Values(RecordsCase{"Consistent", "precord=40048\nprecordraw=9500\n", "Dein Rekord: 9500 teps", false},
                      RecordsCase{"Zero", "precord=2048\nprecordraw=0\n", "Dein Rekord: 0 teps", false},
                      RecordsCase{"Forged", "precord=40048\nprecordraw=9512\n", "Dein Rekord: -", true},
                      RecordsCase{"CheckValueMissing", "precord=40048\n", "Dein Rekord: -", true},
                      RecordsCase{"RecordMissing", "precordraw=9500\n", "Dein Rekord: -", true}),
    [](const ::testing::TestParamInfo<RecordsCase>& info) { return info.param.name; });

// The damage message is a real box here; closing it re-activates the window,
// as do later activations, and none of it runs the start-up again.
TEST_F(StartUpTest, RunsOnceThroughActivationsAndBoxes) {
    // precordraw=1 would need precord 2052, so this pair is damaged and start-up opens the damage
    // box.
    WriteFile(RecordsFile(), "[results]\nprecord=40048\nprecordraw=1\n");
    MessageBoxDialogs real;
    // Messages now open real QMessageBox dialogs, while dialogs_ still counts them.
    dialogs_.real = &real;
    std::string boxTitle, boxButtons;
    QTimer closer;
    // Polls for the modal box opened during Open, notes its title and buttons, then clicks the
    // first button to close it.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxTitle = box->windowTitle().toStdString();
            for (QAbstractButton* button : box->buttons()) boxButtons += button->text().toStdString() + ";";
            box->buttons().front()->click();
        }
    });
    closer.start(20);
    TForm1& window = Open();
    closer.stop();
    EXPECT_EQ(boxTitle, "Tempest III");
    EXPECT_EQ(boxButtons, "OK;");

    // Hiding, showing, an activation event and a repaint each give start-up a chance to run again
    // if it were tied to activation.
    window.hide();
    window.show();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activate);
    window.activateWindow();
    window.repaint();
    // A second start-up would be queued behind that paint.
    ASSERT_TRUE(PostedEventsHandled());
    // One clock measurement and one message show that start-up ran only once.
    EXPECT_EQ(clockMeasurements_, 1);
    EXPECT_EQ(dialogs_.messages.size(), 1u);
}

}  // namespace
}  // namespace tempest::testing
