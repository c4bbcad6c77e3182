/*
 * Drives SyncPanel with a SyncWindow whose callbacks record every request as text in calls, and
 * reads the panel's own log list. Clicking the sixth button or calling Run performs the
 * synchronisation synchronously, while the upload to the local ranking service finishes later in
 * the WebBrowser1 strip. Hooks inside the password callback and the leave-busy callback let tests
 * nest a Run, abandon the run, or throw RunAbandoned while the window gives its buttons back. The
 * tests then check that the run ends idle and not running.
 */
#include "shell/ranking_ui/sync_panel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

#include "common/run_abandoned.h"
#include "scripted_server.h"
#include "support/ranking_service.h"
#include "shell/ranking_ui/copy_animation.h"
#include "shell/ranking_ui/upload_strip.h"
#include "support/temp_folder.h"
#include "widgets/aol_button.h"

namespace tempest {
namespace {

using namespace std::chrono_literals;

// The window around the panel, recording what the run asks of it.
struct WindowFixture {
    testing::TempFolder folder;
    ProfileFile file{folder.Path() / "te3.ini"};
    std::vector<std::string> calls;
    std::function<void()> whileAsking = [] {};
    bool closeWhileLeaving = false;  // the window's end of the run meets a close once
    std::unique_ptr<SyncPanel> panel;

    // Writes the base, version address, both hosts and a nick into te3.ini before the panel is
    // made, since setup reads them on each run.
    explicit WindowFixture(const std::string& base, net::HttpClientOptions options = {}) {
        file.WriteString("sync", "base", base);
        file.WriteString("sync", "version", base + "bench/v_id.res");
        file.WriteString("sync", "rankingshost", "127.0.0.1");
        file.WriteString("sync", "versionhost", "127.0.0.1");
        file.WriteString("reg", "nick", "Max");
        SyncWindow window;
        window.setStatus = [this](const std::string& text) { calls.push_back("status " + text); };
        window.enterBusyState = [this] { calls.push_back("busy"); };
        window.leaveBusyState = [this] {
            calls.push_back("idle");
            // std::exchange clears the flag, so only the first leave throws RunAbandoned and any
            // later one just records "idle".
            if (std::exchange(closeWhileLeaving, false)) throw RunAbandoned{};
        };
        window.showWorldRecord = [this](const std::string& text) { calls.push_back(text); };
        // Always answers "pw" after running whileAsking, the hook tests use to act while the
        // dialog would be open.
        window.askPassword = [this]() -> std::optional<std::string> {
            calls.push_back("dialog");
            whileAsking();
            return "pw";
        };
        // Declines every update offer.
        window.offerUpdate = [this](const std::string&) {
            calls.push_back("offer");
            return false;
        };
        window.openLink = [this](const std::string& address) { calls.push_back("open " + address); };
        window.showError = [this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                calls.push_back(std::string("error ") + e.what());
            }
        };
        // The setup is built anew from the file on every call, with 331 as the running version.
        window.setup = [this] { return SynchronisationSetup{file, folder.Path(), LoadRankingAddresses(file), 331}; };
        // Built last because the callbacks capture this; the fixture must not be copied or moved.
        panel = std::make_unique<SyncPanel>(nullptr, std::move(window), options);
    }

    std::vector<std::string> Log() const {
        std::vector<std::string> lines;
        for (int i = 0; i < panel->ListBox19().count(); ++i) lines.push_back(panel->ListBox19().item(i)->text().toStdString());
        return lines;
    }
};

std::string Service() { return testing::RankingService().Http() + "/r/"; }

TEST(SyncPanel, RunsTheSynchronisationAndSendsTheUploadInTheBackground) {
    WindowFixture window(Service());
    bool uploaded = false;
    window.panel->WebBrowser1().SetFinishedHandler([&] { uploaded = true; });
    // The emit returns only when the run is over, so calls and the log are complete on the next
    // line; only the upload is still in flight.
    emit window.panel->AOLButton6().OnClick(&window.panel->AOLButton6());
    EXPECT_EQ(window.calls, (std::vector<std::string>{"status Synchronisation", "busy", "dialog",
                                                      "Weltrekord: 10532 teps", "idle"}));
    EXPECT_EQ(window.Log(), (std::vector<std::string>{"> Initialisiere Upload", "> Sende: Tempest III - Ergebnis",
                                                      "> Initialisiere Download", "> Erhalte: Rankings",
                                                      "> Erhalte: Weltrekord", "> Erhalte: Versions-ID",
                                                      "> Synchronisation beendet"}));
    EXPECT_FALSE(window.panel->Animate1().Running());
    QElapsedTimer timer;
    timer.start();
    while (!uploaded && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(window.panel->WebBrowser1().toPlainText().trimmed(), "danke");
}

TEST(SyncPanel, OkDoesNothingWhileARunIsUnderWay) {
    WindowFixture window(Service());
    // A Run started while the first run waits on its dialog must do nothing: there is one dialog,
    // and the outer run still ends idle.
    window.whileAsking = [&] { window.panel->Run(); };
    window.panel->Run();
    EXPECT_EQ(std::count(window.calls.begin(), window.calls.end(), "dialog"), 1);
    EXPECT_EQ(window.calls.back(), "idle");
}

TEST(SyncPanel, ClosingTheWindowEndsTheRunWithoutABox) {
    WindowFixture window(Service());
    // Abandoning during the dialog ends the run with no error call, no rankings file and the
    // animation stopped.
    window.whileAsking = [&] { window.panel->Abandon(); };
    window.panel->Run();
    EXPECT_EQ(window.calls, (std::vector<std::string>{"status Synchronisation", "busy", "dialog", "idle"}));
    EXPECT_FALSE(window.panel->Animate1().Running());
    EXPECT_FALSE(std::filesystem::exists(window.folder.Path() / "rnk_te.res"));
    EXPECT_FALSE(window.panel->Running());
}

// The window keeps its own loop while it gives the buttons back; a close
// landing there leaves by the same way out, and the run still ends quietly.
TEST(SyncPanel, CloseWhileTheWindowEndsTheRunShowsNoBox) {
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "after an error" : "after a whole run");
        // The failing case points at a base the service answers with an error, so one error call
        // is expected before the window is left.
        WindowFixture window(failing ? testing::RankingService().Http() + "/missing/" : Service());
        window.closeWhileLeaving = true;
        emit window.panel->AOLButton6().OnClick(&window.panel->AOLButton6());
        const std::vector<std::string> end = {"idle", "idle"};
        ASSERT_GE(window.calls.size(), 2u);
        // The throwing leave and the call after it are the last two entries in both cases.
        EXPECT_EQ(std::vector<std::string>(window.calls.end() - 2, window.calls.end()), end);
        EXPECT_EQ(std::count_if(window.calls.begin(), window.calls.end(),
                                [](const std::string& call) { return call.starts_with("error"); }),
                  failing ? 1 : 0);
        EXPECT_FALSE(window.panel->Running());
    }
}

TEST(SyncPanel, KeepsTheWindowAliveWhileWaitingAndShowsTheErrorBeforeLeavingTheBusyState) {
    // The scripted server gives no usable answer, so the 600 ms read timeout ends the run with
    // "Read Timeout".
    ScriptedServer silent({{{""}, false}});
    net::HttpClientOptions options;
    options.readTimeout = 600ms;
    WindowFixture window(silent.Base() + "/", options);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // More than five 10 ms ticks during Run show that events keep being processed while the panel
    // waits for the server.
    ticker.start(10);
    window.panel->Run();
    ticker.stop();
    EXPECT_GT(ticks, 5);
    ASSERT_GE(window.calls.size(), 2u);
    // The error is shown before the busy state is left.
    EXPECT_EQ(window.calls[window.calls.size() - 2], "error Read Timeout");
    EXPECT_EQ(window.calls.back(), "idle");
    EXPECT_EQ(window.Log().back(), "> Erhalte: Rankings");
}

}  // namespace
}  // namespace tempest
