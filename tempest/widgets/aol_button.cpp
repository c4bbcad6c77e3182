/*
 * A flat push button that paints its face into a buffered picture. Mouse presses and releases pass
 * through an AOLButtonModel, which decides the look and whether a signal is emitted. The painting
 * helpers then draw one of two faces: a raised face with raise-coloured top and left bands and
 * black bottom and right bands, or a pressed face with a black top line and the caption shifted by
 * two pixels. Until SetCaption is called, the caption follows the object name whenever the name or
 * the parent changes.
 */
#include "widgets/aol_button.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "widgets/canvas_ops.h"

namespace tempest {

TAOLButton::TAOLButton(QWidget* parent)
    : BufferedControl(parent), color_(ToQColor(0xA56934)), raiseColor_(ToQColor(0xD7A28A)) {
    // An 8-point bold Arial font is set on the widget; RenderPicture copies it to its painter.
    QFont captionFont("Arial");
    captionFont.setPointSize(8);
    captionFont.setBold(true);
    setFont(captionFont);
    resize(sizeHint());
    // Made with its parent and named afterwards, as Qt code usually does.
    connect(this, &QObject::objectNameChanged, this, &TAOLButton::TakeNameAsCaption);
}

void TAOLButton::SetCaption(const QString& caption) {
    caption_ = caption;
    captionSet_ = true;
    PaintAtOnce();
}

void TAOLButton::SetColor(const QColor& colour) {
    color_ = colour;
    PaintAtOnce();
}

void TAOLButton::SetRaiseColor(const QColor& colour) {
    raiseColor_ = colour;
    PaintAtOnce();
}

void TAOLButton::SetFontColor(const QColor& colour) {
    fontColor_ = colour;
    // This only marks the picture out of date, so the new colour shows at the next repaint.
    Invalidate();
}

void TAOLButton::TakeNameAsCaption() {
    // Without a parent the name is not taken, and a caption set explicitly always wins.
    if (parentWidget() == nullptr || captionSet_) return;
    caption_ = objectName();
    Invalidate();
}

bool TAOLButton::event(QEvent* event) {
    // Qt reparents widgets whenever they enter a layout, so a caption set
    // before that is kept.
    if (event->type() == QEvent::ParentChange) TakeNameAsCaption();
    // Swallowing the tooltip event stops the hint from showing while ShowHint is off.
    if (event->type() == QEvent::ToolTip && !showHint_) return true;
    return BufferedControl::event(event);
}

void TAOLButton::PaintCaption(QPainter& painter, int dx, int dy) {
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(caption_), textHeight = metrics.height();
    // Centres the caption box, shifted by dx and dy; the box is filled with the face colour so the
    // text sits on a solid patch.
    const QRect box(width() / 2 - textWidth / 2 + dx, height() / 2 - textHeight / 2 + dy, textWidth, textHeight);
    painter.fillRect(box, color_);
    painter.setPen(fontColor_);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
}

void TAOLButton::PaintNormal(QPainter& painter) {
    const int W = width(), H = height();
    FillExclusive(painter, ExclusiveRect(1, 1, W - 1, H - 1), color_);
    FillExclusive(painter, ExclusiveRect(1, 1, 3, H - 1), raiseColor_);
    FillExclusive(painter, ExclusiveRect(1, 1, W - 1, 3), raiseColor_);
    // The 2-pixel black bands on the right and bottom paint over the raise-coloured bands where
    // they cross.
    FillExclusive(painter, ExclusiveRect(W - 3, 1, W - 1, H - 1), Qt::black);
    FillExclusive(painter, ExclusiveRect(1, H - 3, W - 1, H - 1), Qt::black);
    PaintCaption(painter, 0, 0);
    FrameExclusive(painter, rect(), Qt::black);
}

void TAOLButton::PaintPressed(QPainter& painter) {
    const int W = width(), H = height();
    FillExclusive(painter, ExclusiveRect(1, 1, W - 1, H - 1), color_);
    FillExclusive(painter, ExclusiveRect(1, 1, W - 1, 2), Qt::black);
    PaintCaption(painter, 2, 2);
    FrameExclusive(painter, rect(), Qt::black);
}

void TAOLButton::RenderPicture(QImage& picture) {
    QPainter painter(&picture);
    painter.setFont(font());  // a painter on an image starts with the application's font
    if (model_.CurrentLook() == AOLButtonModel::Look::Pressed)
        PaintPressed(painter);
    else
        PaintNormal(painter);
}

void TAOLButton::Click() {
    // The model resets the look before the repaint, and OnClick follows only when the button is
    // enabled.
    const bool report = model_.Click();
    PaintAtOnce();
    if (report) emit OnClick(this);
}

void TAOLButton::mousePressEvent(QMouseEvent* event) {
    // A disabled button ignores the press: no signal and no repaint.
    if (event->button() != Qt::LeftButton || !model_.PressLeft()) return;
    const QPoint at = event->position().toPoint();
    emit OnMouseDown(this, event->button(), event->modifiers(), at.x(), at.y());
    PaintAtOnce();
}

void TAOLButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    // As on the platform: a left release inside the button is a click, reported before the release.
    if (rect().contains(at)) Click();
    const auto before = model_.CurrentLook();
    if (!model_.ReleaseLeft(at.x(), at.y(), width(), height())) return;
    emit OnMouseUp(this, event->button(), event->modifiers(), at.x(), at.y());
    if (model_.CurrentLook() != before) PaintAtOnce();
}

void TAOLButton::leaveEvent(QEvent* event) {
    model_.Leave();
    PaintAtOnce();
    BufferedControl::leaveEvent(event);
}

}  // namespace tempest
