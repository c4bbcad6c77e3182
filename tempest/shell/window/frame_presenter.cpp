#include "shell/window/frame_presenter.h"

#include <algorithm>

namespace tempest {

void FramePresenter::Changed(QWidget* widget) {
    if (std::find(pending_.begin(), pending_.end(), widget) == pending_.end()) {
        pending_.emplace_back(widget);
        // Painted by the event loop at the latest, if no frame falls due first.
        widget->update();
    }
    const Clock::time_point now = Clock::now();
    if (now - lastFrame_ >= interval_) {
        lastFrame_ = now;
        PresentNow();
    }
}

void FramePresenter::PresentNow() {
    if (pending_.empty()) return;
    const Clock::time_point start = Clock::now();
    std::vector<QPointer<QWidget>> due;
    due.swap(pending_);
    for (const QPointer<QWidget>& widget : due) {
        if (widget && widget->isVisible()) widget->repaint();
    }
    ++frames_;
    presenting_ += Clock::now() - start;
}

}  // namespace tempest
