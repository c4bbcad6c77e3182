/*
 * Provides the base of the page-area pages. Each panel fills itself with the page background,
 * starts hidden and paints a one-pixel bevel around its edge. Subclasses place their contents with
 * AddLabel and AddPicture. The widgets these create are children of the panel, so Qt deletes them
 * with it.
 */
#include "shell/window/pages/page_panel.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "engine/surface.h"
#include "shell/window/fonts.h"
#include "shell/window/qt_colour.h"
#include "shell/window/window_controls.h"

namespace tempest {

PagePanel::PagePanel(QWidget* parent, const QString& name) : QFrame(parent) {
    setObjectName(name);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ToQColor(kPageBackground));
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    // Without autoFillBackground the palette's Window colour would not be painted behind the
    // children.
    setAutoFillBackground(true);
    hide();
}

WindowLabel* PagePanel::AddLabel(const QString& name, int x, int y, const QString& text, int px, bool bold) {
    return new WindowLabel(this, name, x, y, text, TahomaPx(px, bold));
}

void PagePanel::AddPicture(const QString& name, int x, int y, const std::filesystem::path& file) {
    auto* picture = new QLabel(this);
    picture->setObjectName(name);
    // A file that cannot be loaded gives a null pixmap, so the label then shows no picture.
    picture->setPixmap(QPixmap(QString::fromStdString(file.string())));
    picture->move(x, y);
    picture->adjustSize();
}

void PagePanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect r = rect();
    // Shadow on the top and left edges and white on the bottom and right make the panel look
    // lowered.
    painter.setPen(ToQColor(kBevelShadow));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(ToQColor(kWhite));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace tempest
