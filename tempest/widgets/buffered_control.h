#pragma once

#include <QImage>
#include <QWidget>

namespace tempest {

// A self-painted control that keeps what it shows in its own picture, built
// at the device pixel ratio it is shown at.
//
// Painting and showing are two steps. A setter that "paints at once" renders
// the picture inside the caller's time (so a timed step pays for the
// painting) and only asks for the picture to be presented; nothing in a
// setter waits for the display server. A presentation copies the picture to
// the screen: the event loop does it at its next repaint, and a host that
// keeps the event loop waiting during long work (a running suite) does it from
// its frame hook, at display rate, with PresentPendingControls().
class BufferedControl : public QWidget {
public:
    ~BufferedControl() override;

    // What the control shows, at the ratio it was last rendered for; null
    // while the control has never been rendered or has no area.
    const QImage& Picture() const { return picture_; }

protected:
    explicit BufferedControl(QWidget* parent);

    // Draws the whole control into picture, in logical coordinates: the
    // picture's device pixel ratio scales them to device pixels.
    virtual void RenderPicture(QImage& picture) = 0;

    // Renders the picture now and has it presented. A hidden control only
    // marks its picture out of date; it renders when it is next shown.
    void PaintAtOnce();
    // Marks the picture out of date; it is rendered at the next repaint the
    // event loop makes.
    void Invalidate();

    void paintEvent(QPaintEvent* event) final;
    void changeEvent(QEvent* event) override;

private:
    void Render(qreal ratio);

    QImage picture_;
    bool stale_ = true;
};

// Copies the pictures of every control that painted since its last
// presentation to the screen now, with one repaint per window. The main
// window's frame hook calls this at display rate while a suite keeps the
// event loop waiting; otherwise the event loop presents them on its own.
void PresentPendingControls();

}  // namespace tempest
