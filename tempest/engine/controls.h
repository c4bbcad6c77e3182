#pragma once

#include <functional>
#include <string>

namespace tempest {

// The controls the suites write to. The main window implements them with real
// widgets, the terminal runner with plain values; the suites never know which.

class ProgressBar {
public:
    virtual ~ProgressBar() = default;
    virtual void SetMaximum(int maximum) = 0;
    virtual void SetPosition(int position) = 0;
    // Advances the position by the step size of 1.
    virtual void StepIt() = 0;
};

class Label {
public:
    virtual ~Label() = default;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetVisible(bool visible) = 0;
};

class ResultsTable {
public:
    virtual ~ResultsTable() = default;
    virtual void SetCell(int column, int row, const std::string& text) = 0;
    // Moves the selection out of the visible cells.
    virtual void HideSelection() = 0;
};

class ListBox {
public:
    virtual ~ListBox() = default;
    virtual void Clear() = 0;
    virtual void AddLine(const std::string& line) = 0;
    virtual void SelectLastLine() = 0;
};

class LedMeter {
public:
    virtual ~LedMeter() = default;
    virtual void SetPosition(int position) = 0;
};

class Gauge {
public:
    virtual ~Gauge() = default;
    virtual void AddToProgress(int value) = 0;
};

// A window timer with a fixed interval; its handler runs only when the host
// processes messages.
class Timer {
public:
    virtual ~Timer() = default;
    // An empty handler removes the one set before.
    virtual void SetOnTimer(std::function<void()> handler) = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

}  // namespace tempest
