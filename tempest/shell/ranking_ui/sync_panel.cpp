/*
 * Runs a synchronisation from the "OK" button and shows it on the page. Run passes Synchronise a
 * View that forwards each call to the window's functions or to the panel's log, upload strip and
 * animation. Log lines and the HTTP client's waits go through KeepResponsive, which processes
 * pending events. Once Abandon has been called, KeepResponsive throws RunAbandoned, which unwinds
 * Synchronise. Any exception disconnects the client. Only exceptions other than RunAbandoned reach
 * the error box, and both paths end through EndRun.
 */
#include "shell/ranking_ui/sync_panel.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>

#include "common/run_abandoned.h"
#include "shell/ranking_ui/copy_animation.h"
#include "shell/ranking_ui/upload_strip.h"
#include "widgets/aol_button.h"
#include "widgets/spaced_lines.h"

namespace tempest {

class SyncPanel::View final : public SynchronisationView {
public:
    explicit View(SyncPanel& panel) : panel_(panel) {}

    void SetStatus(const std::string& text) override { panel_.window_.setStatus(text); }
    void EnterBusyState() override { panel_.window_.enterBusyState(); }
    void ClearLog() override { panel_.ClearLog(); }
    void Log(const std::string& line) override {
        panel_.log_->addItem(QString::fromStdString(line));
        panel_.log_->scrollToBottom();
        // Each log line lets the window repaint and, if the window is closing, ends the run at
        // this point.
        panel_.KeepResponsive();
    }
    std::optional<std::string> AskPassword() override { return panel_.window_.askPassword(); }
    void StartUpload(const std::string& address) override { panel_.strip_->Start(address); }
    void StartAnimation() override { panel_.animation_->Start(); }
    void StopAnimation() override { panel_.animation_->Stop(); }
    void ShowWorldRecord(const std::string& text) override { panel_.window_.showWorldRecord(text); }
    bool OfferUpdate(const std::string& text) override { return panel_.window_.offerUpdate(text); }
    void OpenLink(const std::string& address) override { panel_.window_.openLink(address); }
    void LeaveBusyState() override { panel_.window_.leaveBusyState(); }

private:
    SyncPanel& panel_;
};

SyncPanel::SyncPanel(QWidget* parent, SyncWindow window, net::HttpClientOptions options)
    : QWidget(parent), window_(std::move(window)), client_(std::move(options)) {
    setObjectName("SyncPanel");
    resize(440, 300);
    auto* label55 = new QLabel(this);
    label55->setObjectName("Label55");
    SetSpacedText(*label55, kIntroduction);
    label55->setGeometry(16, 8, 410, 44);

    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setGeometry(16, 58, 300, 170);
    log_ = new QListWidget(frame);
    log_->setObjectName("ListBox19");
    log_->setFocusPolicy(Qt::NoFocus);
    log_->setSelectionMode(QAbstractItemView::NoSelection);
    log_->setFrameStyle(QFrame::NoFrame);
    log_->setGeometry(2, 2, 296, 114);
    strip_ = new UploadStrip(frame);
    strip_->setGeometry(2, 116, 296, 52);

    animation_ = new CopyAnimation(this);
    animation_->move(16, 234);
    ok_ = new TAOLButton(this);
    ok_->setObjectName("AOLButton6");
    ok_->SetCaption("OK");
    ok_->setGeometry(336, 100, 60, 60);
    connect(ok_, &TAOLButton::OnClick, this, [this] { Run(); });

    // While a download waits, events are processed and an abandoned run is noticed, just as for
    // log lines.
    client_.SetWaitHook([this] { KeepResponsive(); });
}

SyncPanel::~SyncPanel() = default;

void SyncPanel::ClearLog() { log_->clear(); }

void SyncPanel::KeepResponsive() {
    // Events are processed for at most 5 ms per call, so a busy queue cannot hold up the run for
    // long.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (abandoned_) throw RunAbandoned{};
}

void SyncPanel::Run() {
    // Processing events during a run can deliver another "OK" click, and this check keeps it from
    // starting a nested run.
    if (running_) return;
    running_ = true;
    // Cleared here so that an Abandon left from an earlier run does not end this one.
    abandoned_ = false;
    View view(*this);
    try {
        Synchronise(view, client_, window_.setup());
    } catch (const RunAbandoned&) {
        client_.Disconnect();
        EndRun();
    } catch (...) {
        client_.Disconnect();
        window_.showError(std::current_exception());
        EndRun();
    }
    // Set back after the try and catch blocks, so the next click can start a new run.
    running_ = false;
}

// The window's end of a run may keep its own event loop, and a close landing
// there leaves by RunAbandoned: then the window ends at the second call.
void SyncPanel::EndRun() {
    try {
        window_.leaveBusyState();
    } catch (const RunAbandoned&) {
        window_.leaveBusyState();
    }
}

}  // namespace tempest
