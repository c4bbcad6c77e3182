#pragma once

#include <QFont>

namespace tempest {

// Makes Tahoma available: when fontconfig knows none, the faces that Debian's
// fonts-wine installs outside fontconfig's folders are registered with Qt.
// Returns whether a Tahoma face is available afterwards.
bool RegisterTahoma();

// Tahoma with a character height of px pixels.
QFont TahomaPx(int px, bool bold = false);

}  // namespace tempest
