#pragma once

#include "shell/window/pages/page_panel.h"

namespace tempest {

// pnl_sync, shown by "Upload"; the synchronisation fills it.
class SyncPage final : public PagePanel {
public:
    explicit SyncPage(QWidget* parent) : PagePanel(parent, "pnl_sync") {}
};

}  // namespace tempest
