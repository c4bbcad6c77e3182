/*
 * Draws two folders and, while its timer runs, a white sheet that moves in an arc from the left
 * folder to the right one. Every 60 ms a timer tick advances frame_, wrapping after kFrames, and
 * repaints. Start and Stop both reset the frame to 0.
 */
#include "shell/ranking_ui/copy_animation.h"

#include <QPainter>

namespace tempest {

namespace {

void DrawFolder(QPainter& painter, int x, int y) {
    painter.setPen(QColor(0x80, 0x60, 0x00));
    painter.setBrush(QColor(0xF0, 0xC8, 0x40));
    painter.drawRect(x, y + 4, 30, 20);
    painter.drawRect(x, y, 12, 4);
}

}  // namespace

CopyAnimation::CopyAnimation(QWidget* parent) : QWidget(parent) {
    setObjectName("Animate1");
    setFixedSize(272, 60);
    timer_.setInterval(60);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // After frame 15 the frame wraps to 0, so the sheet keeps looping until Stop.
        frame_ = (frame_ + 1) % kFrames;
        update();
    });
}

void CopyAnimation::Start() {
    frame_ = 0;
    timer_.start();
    update();
}

void CopyAnimation::Stop() {
    timer_.stop();
    frame_ = 0;
    update();
}

void CopyAnimation::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawFolder(painter, 8, 24);
    DrawFolder(painter, width() - 38, 24);
    if (!Running()) return;
    // The sheet rises from the left folder and drops into the right one.
    const int travel = width() - 76;
    // With the fixed width of 272, travel is 196, so x runs from 26 at frame 0 to 222 at frame 15.
    const int x = 26 + travel * frame_ / (kFrames - 1);
    const int half = kFrames / 2;
    // An integer parabola with half = 8: lift is 0 at frame 0, 22 at frame 8, and 22*(64-49)/64 =
    // 5 at frame 15.
    const int lift = 22 * (half * half - (frame_ - half) * (frame_ - half)) / (half * half);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(x, 22 - lift, 14, 18);
}

}  // namespace tempest
