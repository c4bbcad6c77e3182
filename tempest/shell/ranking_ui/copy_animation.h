#pragma once

#include <QTimer>
#include <QWidget>

namespace tempest {

// Animate1: a sheet flying from one folder to another while files are
// copied, our own drawing; still except between Start and Stop.
class CopyAnimation final : public QWidget {
public:
    explicit CopyAnimation(QWidget* parent);

    void Start();
    void Stop();
    bool Running() const { return timer_.isActive(); }
    int Frame() const { return frame_; }

    static constexpr int kFrames = 16;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer timer_;
    int frame_ = 0;
};

}  // namespace tempest
