#include "shell/window/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace tempest {

namespace {

constexpr const char* kWineFontFolder = "/usr/share/wine/fonts/";

}  // namespace

bool RegisterTahoma() {
    if (QFontDatabase::families().contains("Tahoma")) return true;
    for (const char* file : {"tahoma.ttf", "tahomabd.ttf"}) {
        QFontDatabase::addApplicationFont(QString(kWineFontFolder) + file);
    }
    return QFontDatabase::families().contains("Tahoma");
}

QFont TahomaPx(int px, bool bold) {
    QFont font("Tahoma");
    font.setPixelSize(px);
    font.setBold(bold);
    return font;
}

}  // namespace tempest
