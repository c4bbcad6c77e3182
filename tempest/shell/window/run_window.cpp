/*
 * Starts the windowed program. It checks that a display is named and sets the scaling policy
 * before the QApplication exists. It then loads Qt's German texts and creates the user folder, and
 * only then builds the main window from the program's paths, the system clock, the message-box
 * dialogs and the clock measurement. The clock, the dialogs and the translator live on this stack
 * frame while the window and the application use them, so they stay alive until the event loop
 * returns.
 */
#include "shell/window/run_window.h"

#include <cstdlib>
#include <ostream>

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include "common/error.h"
#include "shell/program_files.h"
#include "shell/system_clock.h"
#include "shell/window/dialogs.h"
#include "shell/window/fonts.h"
#include "shell/window/main_window.h"
#include "sysinfo/clock_measurement.h"

namespace tempest {

namespace {

// An unset variable and one set to the empty string both count as absent.
bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

bool UserFolderReady(const ProgramFiles& files, Dialogs& dialogs) {
    try {
        CreateUserFolder(files);
        return true;
    } catch (const Error& error) {
        // There is no window yet, so the error box gets no parent.
        dialogs.Error(nullptr, ErrorBoxText(error.what()));
        return false;
    }
}

// No display name: the window system would append it to every caption,
// "Test starten?" and "Passwort" included.
void ConfigureApplication(const ProgramFiles& files) {
    QGuiApplication::setDesktopFileName("org.example.Tempest3");
    RegisterTahoma();
    QApplication::setWindowIcon(QIcon(QString::fromStdString((files.dataFolder / "pictures" / "tempest3.png").string())));
}

bool DisplayAvailable() { return Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

int RunWindow(int argc, char** argv, const ProgramFiles& files, std::ostream& err) {
    if (!DisplayAvailable()) {
        err << "tempest3: keine Anzeige gefunden; ohne Anzeige startet \"tempest3 --cpu-test\" den CPU-Test im "
               "Terminal.\n";
        // Exit code 2 tells a missing display apart from the failed user folder, which returns 1.
        return 2;
    }
    // Whole scale factors keep one-pixel drawings crisp.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication application(argc, argv);
    QTranslator qtTexts;
    // When no German qtbase catalogue is found, Qt's own untranslated texts stay in use.
    if (qtTexts.load(QLocale("de"), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }
    ConfigureApplication(files);
    MessageBoxDialogs dialogs;
    if (!UserFolderReady(files, dialogs)) return 1;

    SystemClock clock;
    WindowSetup setup;
    setup.recordsFile = files.RecordsFile();
    setup.historyFile = files.HistoryFile();
    setup.latestReportFile = files.LatestReportFile();
    setup.dataFolder = files.dataFolder;
    setup.rankingFolder = files.cacheFolder;
    setup.clock = &clock;
    setup.dialogs = &dialogs;
    // The lambda defers the half-second blocking measurement until the window asks for it.
    setup.measureClockMHz = [] { return sysinfo::MeasureClockMHz(); };
    TForm1 window(std::move(setup));
    window.show();
    return QApplication::exec();
}

}  // namespace tempest
