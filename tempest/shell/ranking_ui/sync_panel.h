#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include <QWidget>

#include "net/http_client.h"
#include "ranking/synchronisation.h"

class QListWidget;

namespace tempest {

class CopyAnimation;
class TAOLButton;
class UploadStrip;

// What the main window lends the synchronisation page.
struct SyncWindow {
    std::function<void(const std::string&)> setStatus;        // Label3
    std::function<void()> enterBusyState;
    std::function<void()> leaveBusyState;  // may raise RunAbandoned once the window was closed
    std::function<void(const std::string&)> showWorldRecord;  // Label10
    std::function<std::optional<std::string>()> askPassword;  // TForm2
    std::function<bool(const std::string&)> offerUpdate;      // the "Update" box
    std::function<void(const std::string&)> openLink;
    std::function<void(std::exception_ptr)> showError;        // the error box
    std::function<SynchronisationSetup()> setup;              // te3.ini in use, read when a run starts
};

// The controls of pnl_sync and the run of AOLButton6 ("OK"). The window
// keeps painting during the downloads; "OK" does nothing while a run is
// under way, and Abandon ends a run at its next step without an error box.
class SyncPanel final : public QWidget {
public:
    SyncPanel(QWidget* parent, SyncWindow window, net::HttpClientOptions options = {});
    ~SyncPanel() override;

    // AOLButton6Click.
    void Run();
    bool Running() const { return running_; }
    void ClearLog();
    // The window is closing: end a run cleanly.
    void Abandon() { abandoned_ = true; }

    QListWidget& ListBox19() const { return *log_; }
    UploadStrip& WebBrowser1() const { return *strip_; }
    CopyAnimation& Animate1() const { return *animation_; }
    TAOLButton& AOLButton6() const { return *ok_; }

    static constexpr const char* kIntroduction =
        "Um Ihr Ergebnis auf der Tempest-Homepage sichtbar zu machen und die Rankings auf ihren Rechner zu "
        "übertragen, ist es nötig, von Zeit zu Zeit einen Abgleich mit unserer Datenbank durchzuführen.";

private:
    class View;
    void KeepResponsive();
    void EndRun();

    SyncWindow window_;
    net::HttpClient client_;
    QListWidget* log_;
    UploadStrip* strip_;
    CopyAnimation* animation_;
    TAOLButton* ok_;
    bool running_ = false;
    bool abandoned_ = false;
};

}  // namespace tempest
