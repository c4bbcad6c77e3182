/*
 * Tests the window's building blocks one at a time, without opening the main window. The objects
 * checked are the question and OK boxes and the text of the error box, the error reporter's rule
 * of one box at a time, font registration, the results grid, labels that grow or narrow, the frame
 * presenter and the surface view. Further tests cover the event pump, the location of the
 * program's files and the lookup of the home folder, the decimal separator, the application's
 * caption setup and the creation of the user folders. Each test builds only the objects it checks.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/error.h"
#include "shell/program_files.h"
#include "shell/window/decimal_separator.h"
#include "shell/window/dialogs.h"
#include "shell/window/error_reporter.h"
#include "shell/window/fonts.h"
#include "shell/window/frame_presenter.h"
#include "shell/window/results_grid.h"
#include "shell/window/run_window.h"
#include "shell/window/surface_view.h"
#include "shell/window/window_controls.h"
#include "shell/window/window_pump.h"
#include "window_fixture.h"

namespace tempest {
namespace {

TEST(QuestionBox, ShowsFourLinesWithJaAsDefaultAndNeinOnEscape) {
    const std::unique_ptr<QMessageBox> box =
        MakeQuestionBox(nullptr, "Test starten?", "Eins.\rZwei.\r\rDrei?");
    EXPECT_EQ(box->windowTitle().toStdString(), "Test starten?");
    EXPECT_EQ(box->text().split('\n').size(), 4);
    EXPECT_EQ(box->text().toStdString(), "Eins.\nZwei.\n\nDrei?");
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    ASSERT_EQ(box->buttons().size(), 2);
    // Enter takes Ja and Esc takes Nein.
    EXPECT_EQ(box->defaultButton()->text().toStdString(), "Ja");
    EXPECT_EQ(box->escapeButton()->text().toStdString(), "Nein");
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
}

// The real box: Enter takes the default, Esc and closing mean No.
TEST(QuestionBox, AnswersYesOnlyForJa) {
    const struct {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        bool yes;
    } cases[] = {
        {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, true},
        {"Esc", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
        {"closed", [](QMessageBox& box) { box.close(); }, false},
        {"Nein", [](QMessageBox& box) { box.escapeButton()->click(); }, false},
    };
    for (const auto& c : cases) {
        // AskYesNo runs the box's own event loop, so the answer has to come from a timer that
        // fires while the box is open.
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            // Acts only once a modal box is up; ticks before the box appears do nothing.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) c.answer(*box);
        });
        // A fresh timer every 20 ms for each case; it is destroyed at the end of each loop pass.
        answerer.start(20);
        MessageBoxDialogs dialogs;
        EXPECT_EQ(dialogs.AskYesNo(nullptr, "Test starten?", "Wollen Sie fortfahren?"), c.yes) << c.name;
    }
}

TEST(ErrorBox, HasStopIconOneOkAndTheProgramTitle) {
    const std::unique_ptr<QMessageBox> box = MakeOkBox(nullptr, QMessageBox::Critical, "kaputt.");
    // The caption is the program's name, whatever the message.
    EXPECT_EQ(box->windowTitle().toStdString(), "Tempest III");
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().front()->text().toStdString(), "OK");
}

TEST(ErrorBoxText, AppendsAFullStopAfterCharactersSortingAfterIt) {
    // A full stop is added only when the last character sorts after '.'. So '!' and ')' stay as
    // they are, while '/', letters and a multi-byte character get one, and empty text stays empty.
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"Fehler", "Fehler."},
        {"Fehler.", "Fehler."},
        {"Fehler!", "Fehler!"},  // "!" sorts before "."
        {"(1)", "(1)"},
        {"Datei/", "Datei/."},
        {"Größe", "Größe."},
        {"zu groß", "zu groß."},  // a multi-byte last character
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorBoxText(c.text), c.shown) << c.text;
}

// A tick behind an open box raises again; the user sees one box.
TEST(ErrorReporter, ShowsOneBoxAtATime) {
    // Dialogs whose error box raises a second error through the reporter while the first box is
    // still open.
    struct NestingDialogs final : Dialogs {
        bool AskYesNo(QWidget*, const std::string&, const std::string&) override { return false; }
        bool Offer(QWidget*, const std::string&, const std::string&) override { return false; }
        void Message(QWidget*, const std::string&) override {}
        void Error(QWidget*, const std::string& text) override {
            shown.push_back(text);
            // This nested error arises while a box is open and is dropped, so the user sees one
            // box.
            if (reporter) reporter->Guarded([] { throw std::runtime_error("zweiter Fehler"); });
        }
        ErrorReporter* reporter = nullptr;
        std::vector<std::string> shown;
    } dialogs;
    ErrorReporter reporter(dialogs, nullptr);
    dialogs.reporter = &reporter;
    // A std::bad_alloc is shown as the out-of-memory text.
    reporter.Guarded([] { throw std::bad_alloc(); });
    // The third error comes after the first box has closed, so it gets its own box, with its full
    // stop.
    reporter.Guarded([] { throw std::runtime_error("dritter Fehler"); });
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"Zu wenig Arbeitsspeicher.", "dritter Fehler."}));
}

TEST(Fonts, TahomaIsAvailableForPageTitles) {
    // Registration must succeed before the family can resolve to the registered font.
    ASSERT_TRUE(RegisterTahoma());
    QLabel title("fiTE");
    title.setFont(TahomaPx(16, true));
    EXPECT_EQ(QFontInfo(title.font()).family().toStdString(), "Tahoma");
    EXPECT_EQ(QFontInfo(title.font()).pixelSize(), 16);
}

TEST(ResultsGrid, FourColumnsFourteenRowsHeaderRowOnItsOwnColour) {
    ResultsGrid grid(nullptr, "StringGrid1");
    // The four column widths plus 4 px, by 14 rows of 22 px.
    EXPECT_EQ(grid.size(), QSize(116 + 123 + 119 + 119 + 4, 14 * 22));
    grid.SetCell(1, 0, " Zeit");
    grid.SetCell(3, 13, "unten rechts");
    grid.SetCell(4, 1, "ausserhalb");  // beyond the columns: ignored
    EXPECT_EQ(grid.Cell(1, 0).toStdString(), " Zeit");
    EXPECT_EQ(grid.Cell(3, 13).toStdString(), "unten rechts");
    // Grabbing renders the widget so its colours can be read back; x 300 lies in column 2, clear
    // of the texts set above.
    const QImage image = grid.grab().toImage();
    EXPECT_EQ(image.pixelColor(300, 1), QColor(0xDB, 0xE0, 0xE5));  // row 0: 0xE5E0DB
    EXPECT_EQ(image.pixelColor(300, 30), QColor(0xF3, 0xF4, 0xF5));  // row 1: 0xF5F4F3
    EXPECT_EQ(grid.focusPolicy(), Qt::NoFocus);
}

TEST(WindowLabel, GrowsWithItsText) {
    QWidget page;
    WindowLabel label(&page, "Label38", 112, 192, "Ergebnis:", TahomaPx(16));
    label.SetText("Ergebnis: 433494437");
    // GE rather than EQ: the label may add margins, but it must be wide enough for the whole text.
    EXPECT_GE(label.width(), label.fontMetrics().horizontalAdvance("Ergebnis: 433494437"));
    // Growing keeps the top-left corner where it was.
    EXPECT_EQ(label.pos(), QPoint(112, 192));
}

// The records column of the window: the widest result in bold stays whole,
// narrowed, and a short one afterwards gets the font's normal width back.
TEST(WindowLabel, KeptLeftOfAnEdgeIsNarrowedNotCut) {
    ASSERT_TRUE(RegisterTahoma());
    QWidget window;
    WindowLabel label(&window, "Label21", 489, 326, "", TahomaPx(11, true));
    // The label may not extend past x 629, which leaves it 140 px from its x of 489.
    label.KeepLeftOf(629);
    const QString wide = "Dein Ergebnis: 2147483647 teps";
    // Precondition: at normal width the bold text is wider than those 140 px, so it has to be
    // narrowed.
    ASSERT_GT(QFontMetrics(TahomaPx(11, true)).horizontalAdvance(wide), 629 - 489);
    label.SetQText(wide);
    EXPECT_LE(label.x() + label.width(), 629);
    EXPECT_GE(label.width(), label.fontMetrics().horizontalAdvance(wide));
    EXPECT_TRUE(QFontInfo(label.font()).bold());
    label.SetQText("Dein Ergebnis: 9 teps");
    // The short text fits, so the stretch returns to the font's default.
    EXPECT_EQ(label.font().stretch(), QFont::AnyStretch);
}

// Widgets that change inside a kernel reach the screen once per frame.
TEST(FramePresenter, RepaintsChangedWidgetsOncePerFrame) {
    struct CountingWidget final : QWidget {
        void paintEvent(QPaintEvent*) override { ++paints; }
        int paints = 0;
    } widget;
    widget.resize(10, 10);
    widget.show();
    // Lets the paints of the first show land before counting starts.
    QCoreApplication::processEvents();
    const int before = widget.paints;

    // A zero frame interval makes every change due, so each one paints at once: three changes,
    // three paints.
    FramePresenter everyTime(std::chrono::nanoseconds(0));
    for (int i = 0; i < 3; ++i) everyTime.Changed(&widget);
    EXPECT_EQ(widget.paints - before, 3);

    // With a frame of one hour only the first change paints; later ones wait until PresentNow
    // forces the frame.
    FramePresenter rarely(std::chrono::hours(1));
    rarely.Changed(&widget);  // the first change is due at once
    const int afterFirst = widget.paints;
    for (int i = 0; i < 100; ++i) rarely.Changed(&widget);
    EXPECT_EQ(widget.paints, afterFirst);
    rarely.PresentNow();
    EXPECT_EQ(widget.paints, afterFirst + 1);
}

TEST(SurfaceView, ShowsTheSurfacePixelForPixel) {
    FramePresenter presenter;
    // Drawing is addressed from the surface's own origin, 0 to 349 by 0 to 199, not from the
    // rectangle's position of 8, 65.
    SurfaceView view(nullptr, "PaintBox2", QRect(8, 65, 350, 200), presenter);
    view.Drawing().SetPixel(0, 0, kRed);
    view.Drawing().SetPixel(349, 199, RgbColour(0x12, 0x34, 0x56));
    const QImage image = view.Image();
    EXPECT_EQ(image.size(), QSize(350, 200));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(349, 199), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(image.pixelColor(1, 0), QColor(0xF3, 0xF4, 0xF5));  // the page's 0xF5F4F3
}

// Never waits for the next timer of the program, never longer than it must.
TEST(WindowPump, WaitsAboutAMillisecondWhenIdle) {
    FramePresenter presenter;
    // An empty second argument, where the next test passes a predicate that makes ProcessMessages
    // throw.
    WindowPump pump(presenter, {});
    QTimer distant;
    // A program timer far in the future: twenty pumps must not wait for it, yet each waits about a
    // millisecond, hence the window of 10 to 300 ms.
    distant.start(400);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) pump.ProcessMessages();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::milliseconds(300));
    EXPECT_GE(elapsed, std::chrono::milliseconds(10));
}

TEST(WindowPump, AbandonedRunUnwinds) {
    FramePresenter presenter;
    WindowPump pump(presenter, [] { return true; });
    EXPECT_THROW(pump.ProcessMessages(), RunAbandoned);
}

TEST(ProgramFiles, BesideTheProgramUnlessInstalled) {
    QTemporaryDir root;
    const std::filesystem::path prefix = root.path().toStdString();
    std::filesystem::create_directories(prefix / "usr/bin");
    std::filesystem::create_directories(prefix / "usr/share/tempest3");
    std::filesystem::create_directories(prefix / "unpacked/bin");
    // Without a share folder beside bin, every file stays beside the program. With one, data comes
    // from share and the user's files from the XDG folders, falling back below the home folder
    // when a variable is unset or relative.
    const struct {
        const char* name;
        std::filesystem::path program;
        const char* xdgHome;  // for XDG_CONFIG_HOME, XDG_CACHE_HOME and XDG_DATA_HOME
        std::filesystem::path data;
        std::filesystem::path user;
        std::filesystem::path cache;
        std::filesystem::path history;
    } cases[] = {
        {"build folder", prefix / "build", nullptr, prefix / "build", prefix / "build", prefix / "build",
         prefix / "build"},
        {"bin without share", prefix / "unpacked/bin", "/cfg", prefix / "unpacked/bin", prefix / "unpacked/bin",
         prefix / "unpacked/bin", prefix / "unpacked/bin"},
        {"installed", prefix / "usr/bin", "/cfg", prefix / "usr/share/tempest3", "/cfg/tempest3", "/cfg/tempest3",
         "/cfg/tempest3"},
        {"installed, no XDG", prefix / "usr/bin", nullptr, prefix / "usr/share/tempest3", "/home/kim/.config/tempest3",
         "/home/kim/.cache/tempest3", "/home/kim/.local/share/tempest3"},
        {"installed, relative XDG", prefix / "usr/bin", "cfg", prefix / "usr/share/tempest3",
         "/home/kim/.config/tempest3", "/home/kim/.cache/tempest3", "/home/kim/.local/share/tempest3"},
    };
    for (const auto& c : cases) {
        // The settings give the config, cache and data homes and then the home folder, in that
        // order; one value serves all three XDG variables.
        const ProgramFiles files = LocateProgramFiles(c.program, {c.xdgHome, c.xdgHome, c.xdgHome, "/home/kim"});
        EXPECT_EQ(files.dataFolder, c.data) << c.name;
        EXPECT_EQ(files.RecordsFile(), c.user / "te3.ini") << c.name;
        EXPECT_EQ(files.cacheFolder, c.cache) << c.name;
        EXPECT_EQ(files.HistoryFile(), c.history / "history.jsonl") << c.name;
    }
}

// Installed, the user's files go below the home folder; without one they go
// nowhere rather than below whatever folder the program was started in.
TEST(ProgramFiles, WithoutAHomeFolderTheUserFilesHaveNoPlace) {
    QTemporaryDir root;
    const std::filesystem::path prefix = root.path().toStdString();
    std::filesystem::create_directories(prefix / "usr/bin");
    std::filesystem::create_directories(prefix / "usr/share/tempest3");
    // Both an empty home and a relative one are unusable.
    for (const std::filesystem::path& home : {std::filesystem::path(), std::filesystem::path("relative")}) {
        // Installed and without XDG folders, the user's files have no place, so locating them
        // throws.
        EXPECT_THROW(LocateProgramFiles(prefix / "usr/bin", {.home = home}), Error) << home;
        const ProgramFiles files =
            LocateProgramFiles(prefix / "usr/bin", {.configHome = "/cfg", .cacheHome = "/cache", .dataHome = "/data", .home = home});
        EXPECT_EQ(files.RecordsFile(), "/cfg/tempest3/te3.ini");
    }
    // Not installed, the files sit beside the program and no home folder is needed.
    EXPECT_EQ(LocateProgramFiles(prefix / "build", {}).RecordsFile(), prefix / "build/te3.ini");
}

TEST(ProgramFiles, HomeFolderFallsBackToThePasswordDatabase) {
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    // Unset, empty and relative values all fall back to the account's entry in the password
    // database.
    for (const char* variable : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        EXPECT_EQ(HomeFolder(variable), std::filesystem::path(user->pw_dir)) << (variable ? variable : "unset");
    }
    EXPECT_EQ(HomeFolder("/home/kim"), std::filesystem::path("/home/kim"));
}

// The step times' separator is one plain character in every locale; an
// Arabic one would otherwise come out as NUL ("2108□648 ms").
TEST(DecimalSeparator, OnePlainCharacterInEveryLocale) {
    struct Case { const char* locale; char separator; };
    // In the two Arabic-script locales the separator falls back to '.'.
    for (Case c : {Case{"de_DE", ','}, Case{"en_US", '.'}, Case{"fr_FR", ','}, Case{"de_CH", '.'},
                   Case{"ar_EG", '.'}, Case{"fa_IR", '.'}, Case{"C", '.'}}) {
        EXPECT_EQ(DecimalSeparatorOf(QLocale(c.locale)), c.separator) << c.locale;
    }
}

// The window system appends a display name to every caption; the captions
// are to read exactly as given.
TEST(Application, NoDisplayNameIsAddedToTheCaptions) {
    // Records the display name beforehand, to show that ConfigureApplication leaves it unchanged.
    const QString before = QGuiApplication::applicationDisplayName();
    ConfigureApplication({"/data", "/user", "/cache", "/history"});
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), before);
    // Qt returns the application name as the display name when none is set, so this equality shows
    // that none was set.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

// A folder that cannot be made (a file stands in its way) is reported in the
// error box, and the window does not open.
TEST(ProgramFiles, UserFolderThatCannotBeMadeIsShownInTheErrorBox) {
    QTemporaryDir root;
    const std::filesystem::path blocked = std::filesystem::path(root.path().toStdString()) / "home";
    // A plain file named home stands in the way of every folder below it.
    testing::WriteFile(blocked, "");
    testing::ScriptedDialogs dialogs;
    // The fields are the data, user, cache and history folders, in that order.
    const ProgramFiles files{"/data", blocked / ".config" / "tempest3", blocked / ".cache" / "tempest3", blocked / "history"};
    EXPECT_FALSE(UserFolderReady(files, dialogs));
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(dialogs.errors[0].starts_with("Der Ordner " + files.userFolder.string() + " kann nicht angelegt werden"))
        << dialogs.errors[0];

    const std::filesystem::path rootFolder = root.path().toStdString();
    const ProgramFiles usable{"/data", rootFolder / "config" / "tempest3", rootFolder / "cache" / "tempest3",
                              rootFolder / "history"};
    // The same dialogs are reused; the error count staying at one shows that success adds no box.
    EXPECT_TRUE(UserFolderReady(usable, dialogs));
    // Both folders are made, together with their missing parents.
    EXPECT_TRUE(std::filesystem::is_directory(usable.userFolder));
    EXPECT_TRUE(std::filesystem::is_directory(usable.cacheFolder));
    EXPECT_EQ(dialogs.errors.size(), 1u);
}

}  // namespace
}  // namespace tempest
