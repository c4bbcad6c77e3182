#pragma once

namespace tempest {

// Which look a flat button shows, and which mouse actions count. The button's
// own Enabled flag gates presses and events but never changes the look.
class AOLButtonModel {
public:
    enum class Look { Normal, Pressed };

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    Look CurrentLook() const { return look_; }

    // A press with the left button while enabled: the caller notifies, then
    // shows the pressed look. Returns false when the press is ignored.
    bool PressLeft();
    // A left release while enabled: the caller notifies; the normal look
    // returns when (x, y) lies in 0 < x <= width, 0 < y <= height.
    // Returns false when the release is ignored.
    bool ReleaseLeft(int x, int y, int width, int height);
    // A click always restores the normal look; returns whether it is reported.
    bool Click();
    // The mouse left the button: back to the normal look.
    void Leave() { look_ = Look::Normal; }

private:
    bool enabled_ = true;
    Look look_ = Look::Normal;
};

}  // namespace tempest
