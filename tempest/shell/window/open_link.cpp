/*
 * Sends each address to the handler set by SetOpenLinkHandler or, when none is set, to
 * QDesktopServices.
 */
#include "shell/window/open_link.h"

#include <QDesktopServices>
#include <QUrl>

namespace tempest {

namespace {

std::function<void(const QString&)>& Handler() {
    static std::function<void(const QString&)> handler;
    return handler;
}

}  // namespace

void OpenLink(const QString& address) {
    if (Handler()) {
        Handler()(address);
        return;
    }
    // fromUserInput also accepts bare host names and plain file paths.
    QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

void SetOpenLinkHandler(std::function<void(const QString&)> handler) { Handler() = std::move(handler); }

}  // namespace tempest
