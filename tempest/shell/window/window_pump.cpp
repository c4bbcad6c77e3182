#include "shell/window/window_pump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>

#include "shell/window/frame_presenter.h"

namespace tempest {

WindowPump::WindowPump(FramePresenter& presenter, std::function<bool()> abandonRun)
    : presenter_(presenter), abandonRun_(std::move(abandonRun)) {
    wake_.setSingleShot(true);
    wake_.setInterval(1);
    wake_.setTimerType(Qt::PreciseTimer);
}

void WindowPump::ProcessMessages() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher->processEvents(QEventLoop::AllEvents)) {
        wake_.start();
        dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        wake_.stop();
    }
    // Repaints requested meanwhile, so that a new page and status text are on
    // screen before the next timed window starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    presenter_.PresentNow();
    if (abandonRun_ && abandonRun_()) throw RunAbandoned{};
}

}  // namespace tempest
