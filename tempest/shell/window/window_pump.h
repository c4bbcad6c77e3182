#pragma once

#include <functional>

#include <QTimer>

#include "common/run_abandoned.h"
#include "engine/pump.h"

namespace tempest {

class FramePresenter;

// Delay's view of Qt: processes every pending event, waits at most about a
// millisecond when none is pending, and paints what changed before it returns.
// Raises RunAbandoned when the user closed the window meanwhile.
class WindowPump final : public Pump {
public:
    WindowPump(FramePresenter& presenter, std::function<bool()> abandonRun);
    void ProcessMessages() override;

private:
    FramePresenter& presenter_;
    std::function<bool()> abandonRun_;
    QTimer wake_;  // bounds the wait when nothing is pending
};

}  // namespace tempest
