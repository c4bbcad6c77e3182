#pragma once

#include "shell/window/pages/page_panel.h"

namespace tempest {

// pnl_reg, shown by "Registrierung"; the profile form fills it.
class ProfilePage final : public PagePanel {
public:
    explicit ProfilePage(QWidget* parent) : PagePanel(parent, "pnl_reg") {}
};

}  // namespace tempest
