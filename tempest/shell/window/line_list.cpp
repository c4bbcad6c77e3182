/*
 * Each change to the lines or the selection marks the widget with the frame presenter instead of
 * painting at once. The paint pass draws from firstVisible_ downward, one 13-pixel row per line,
 * until the list or the widget's height runs out. The selected row is drawn in the palette's
 * highlight colours and every other row in black.
 */
#include "shell/window/line_list.h"

#include <algorithm>

#include <QPainter>

#include "engine/surface.h"
#include "shell/window/fonts.h"
#include "shell/window/frame_presenter.h"
#include "shell/window/qt_colour.h"

namespace tempest {

LineList::LineList(QWidget* parent, const QString& name, QRect geometry, FramePresenter& presenter)
    : QWidget(parent), presenter_(presenter) {
    setObjectName(name);
    setGeometry(geometry);
    setFont(TahomaPx(11));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // paintEvent fills its whole rect with the page background before drawing, so Qt need not
    // clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LineList::Clear() {
    lines_.clear();
    selected_ = -1;
    firstVisible_ = 0;
    presenter_.Changed(this);
}

void LineList::AddLine(const std::string& line) {
    lines_.push_back(QString::fromStdString(line));
    presenter_.Changed(this);
}

void LineList::SelectLastLine() {
    selected_ = int(lines_.size()) - 1;
    // At least one row, so even a widget shorter than a line scrolls its selection to the top.
    const int visibleLines = std::max(height() / kLineHeight, 1);
    // The selection becomes the bottom visible row: a height of 130 gives 10 rows, and with 25
    // lines (selected 24) firstVisible_ is 24 − 10 + 1 = 15. An empty list gives selected_ −1 and
    // firstVisible_ 0.
    firstVisible_ = std::max(selected_ - visibleLines + 1, 0);
    presenter_.Changed(this);
}

void LineList::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(kPageBackground));
    const QPalette& colours = palette();
    for (int i = firstVisible_, y = 0; i < int(lines_.size()) && y < height(); ++i, y += kLineHeight) {
        const QRect line(0, y, width(), kLineHeight);
        if (i == selected_) {
            painter.fillRect(line, colours.color(QPalette::Highlight));
            painter.setPen(colours.color(QPalette::HighlightedText));
        } else {
            painter.setPen(Qt::black);
        }
        painter.drawText(line.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, lines_[std::size_t(i)]);
    }
}

}  // namespace tempest
