#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/controls.h"
#include "widgets/gauge_model.h"
#include "widgets/led_meter_model.h"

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

class ValueTable final : public ResultsTable {
public:
    void SetCell(int, int, const std::string&) override {}
    void HideSelection() override {}
};

class ValueListBox final : public ListBox {
public:
    void Clear() override { lines_.clear(); selected_ = -1; }
    void AddLine(const std::string& line) override { lines_.push_back(line); }
    void SelectLastLine() override { selected_ = int(lines_.size()) - 1; }
    const std::vector<std::string>& Lines() const { return lines_; }
    int Selected() const { return selected_; }

private:
    std::vector<std::string> lines_;
    int selected_ = -1;
};

// An LED bar meter's value with the meter's own clamping (0 to 100).
class ValueLedMeter final : public LedMeter {
public:
    void SetPosition(int position) override { model_.SetPosition(position); }
    int Position() const { return model_.Position(); }

private:
    LEDMeterModel model_;
};

// A gauge's progress with the gauge's own clamping.
class ValueGauge final : public Gauge {
public:
    explicit ValueGauge(int maximum) { model_.SetMaxValue(maximum); }
    void AddToProgress(int value) override { model_.AddToProgress(value); }
    int Progress() const { return model_.Progress(); }

private:
    GaugeModel model_;
};

// A timer that the console pump fires when its interval has passed.
class ValueTimer final : public Timer {
public:
    explicit ValueTimer(std::uint32_t intervalMs) : interval_(intervalMs) {}
    void SetOnTimer(std::function<void()> handler) override { handler_ = std::move(handler); }
    void SetEnabled(bool enabled) override;
    bool Enabled() const { return enabled_; }
    // Runs the handler when enabled and due at tick `now` (milliseconds).
    void FireIfDue(std::uint32_t now);

private:
    std::uint32_t interval_;
    std::function<void()> handler_;
    bool enabled_ = false;
    bool started_ = false;  // the first check after enabling starts the interval
    std::uint32_t last_ = 0;
};

}  // namespace tempest
