#include "shell/window/fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace tempest {

namespace {

constexpr const char* kWineFontFolder = "/usr/share/wine/fonts/";

}  // namespace

bool RegisterTahoma() {
    if (QFontDatabase::families().contains("Tahoma")) return true;
    // Only the regular face: Wine's tahomabd.ttf holds the regular outlines
    // with wider advances, so bold texts drew with the plain strokes. Without
    // a bold face Qt emboldens the regular one.
    QFontDatabase::addApplicationFont(QString(kWineFontFolder) + "tahoma.ttf");
    return QFontDatabase::families().contains("Tahoma");
}

QFont TahomaPx(int px, bool bold) {
    QFont font("Tahoma");
    font.setPixelSize(px);
    font.setBold(bold);
    return font;
}

QFont NarrowedToFit(QFont font, const QString& text, int widthPx) {
    constexpr int kNarrowestStretch = 60;
    for (int stretch = 99; stretch >= kNarrowestStretch && QFontMetrics(font).horizontalAdvance(text) > widthPx;
         --stretch) {
        font.setStretch(stretch);
    }
    return font;
}

}  // namespace tempest
