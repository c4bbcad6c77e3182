#pragma once

#include "shell/window/pages/page_panel.h"

namespace tempest {

// pnl_sysi, shown by "System-Info"; the system information fills it.
class SystemInfoPage final : public PagePanel {
public:
    explicit SystemInfoPage(QWidget* parent) : PagePanel(parent, "pnl_sysi") {}
};

}  // namespace tempest
