/*
 * Moves the look between normal and pressed on press, release and click; the enabled flag decides
 * which of these count or get reported.
 */
#include "widgets/aol_button_model.h"

namespace tempest {

bool AOLButtonModel::PressLeft() {
    if (!enabled_) return false;
    look_ = Look::Pressed;
    return true;
}

bool AOLButtonModel::ReleaseLeft(int x, int y, int width, int height) {
    if (!enabled_) return false;
    if (x > 0 && x <= width && y > 0 && y <= height) look_ = Look::Normal;
    return true;
}

bool AOLButtonModel::Click() {
    look_ = Look::Normal;
    return enabled_;
}

}  // namespace tempest
