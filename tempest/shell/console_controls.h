#pragma once

#include <functional>
#include <string>

#include "engine/controls.h"

namespace tempest {

// Controls without a display: they keep their values as the real ones would.

class ValueProgressBar final : public ProgressBar {
public:
    void SetMaximum(int maximum) override;
    void SetPosition(int position) override;
    // Past the maximum the bar starts over from 0, as a progress bar does.
    void StepIt() override;
    int Maximum() const { return maximum_; }
    int Position() const { return position_; }

private:
    int maximum_ = 100;
    int position_ = 0;
};

// A label that reports each new text to a listener.
class ValueLabel final : public Label {
public:
    using Listener = std::function<void(const std::string&)>;
    explicit ValueLabel(Listener listener = {}) : listener_(std::move(listener)) {}
    void SetText(const std::string& text) override;
    void SetVisible(bool visible) override { visible_ = visible; }
    const std::string& Text() const { return text_; }
    bool Visible() const { return visible_; }

private:
    Listener listener_;
    std::string text_;
    bool visible_ = true;
};

// A table that reports each cell write to a listener.
class ValueTable final : public ResultsTable {
public:
    using Listener = std::function<void(int column, int row, const std::string&)>;
    explicit ValueTable(Listener listener = {}) : listener_(std::move(listener)) {}
    void SetCell(int column, int row, const std::string& text) override;
    void HideSelection() override {}

private:
    Listener listener_;
};

}  // namespace tempest
