/*
 * Draws a fixed table of text cells that the engine fills through ResultsTable::SetCell. Mouse
 * events pass through it and it takes no focus, so it only displays. Its size follows from the
 * column widths, the row height and one grid line after each cell. Each SetCell stores the text
 * and schedules a repaint, and every repaint draws all cells again.
 */
#include "shell/window/results_grid.h"

#include <numeric>

#include <QPainter>

#include "engine/surface.h"
#include "shell/window/fonts.h"
#include "shell/window/qt_colour.h"

namespace tempest {

namespace {

constexpr int kGridLine = 1;

}  // namespace

ResultsGrid::ResultsGrid(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    setFont(TahomaPx(11));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(sizeHint());
}

QSize ResultsGrid::sizeHint() const {
    // For example, 116+123+119+119 = 477 plus 4 grid lines gives 481 pixels wide, and 14 × (21 +
    // 1) gives 308 pixels high.
    const int width = std::accumulate(kColumnWidths.begin(), kColumnWidths.end(), 0) + kColumns * kGridLine;
    return {width, kRows * (kRowHeight + kGridLine)};
}

void ResultsGrid::SetCell(int column, int row, const std::string& text) {
    // A cell outside the 4 × 14 table is dropped without notice and no repaint is asked for.
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return;
    cells_[std::size_t(row)][std::size_t(column)] = QString::fromStdString(text);
    update();
}

// Unlike SetCell, this bounds-checks with at(), so an index outside the table throws
// std::out_of_range.
QString ResultsGrid::Cell(int column, int row) const { return cells_.at(std::size_t(row)).at(std::size_t(column)); }

// Cells left to right, top to bottom, each followed by its grid line.
void ResultsGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Filling the whole widget with the shadow colour first leaves the one-pixel gaps between
    // cells as the grid lines. Nothing else clears the background, because the widget is marked
    // opaque.
    painter.fillRect(rect(), ToQColor(kBevelShadow));
    painter.setPen(Qt::black);
    int y = 0;
    for (int row = 0; row < kRows; ++row, y += kRowHeight + kGridLine) {
        const QColor background = ToQColor(row == 0 ? kTableHeaderBackground : kPageBackground);
        int x = 0;
        for (int column = 0; column < kColumns; ++column) {
            const QRect cell(x, y, kColumnWidths[std::size_t(column)], kRowHeight);
            painter.fillRect(cell, background);
            // Two pixels of padding keep the text off the grid lines on both sides.
            painter.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             cells_[std::size_t(row)][std::size_t(column)]);
            x += cell.width() + kGridLine;
        }
    }
}

}  // namespace tempest
