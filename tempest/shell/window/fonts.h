#pragma once

#include <QFont>

namespace tempest {

// Makes Tahoma available: when fontconfig knows none, the regular face that
// Debian's fonts-wine installs outside fontconfig's folders is registered
// with Qt, which draws bold by emboldening it.
// Returns whether a Tahoma face is available afterwards.
bool RegisterTahoma();

// Tahoma with a character height of px pixels.
QFont TahomaPx(int px, bool bold = false);

// The font, condensed as far as needed (down to 60 %) for text to take at
// most widthPx pixels.
QFont NarrowedToFit(QFont font, const QString& text, int widthPx);

}  // namespace tempest
