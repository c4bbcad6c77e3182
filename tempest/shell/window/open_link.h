#pragma once

#include <functional>

#include <QString>

namespace tempest {

// Asks the desktop to open a web or mail address, or a file, in the user's
// program for it. What the desktop answers is not examined.
void OpenLink(const QString& address);

// Replaces what OpenLink does, so that tests can record the addresses instead
// of starting a browser; an empty handler restores the desktop's.
void SetOpenLinkHandler(std::function<void(const QString&)> handler);

}  // namespace tempest
