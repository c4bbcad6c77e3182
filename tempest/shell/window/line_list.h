#pragma once

#include <vector>

#include <QWidget>

#include "engine/controls.h"

namespace tempest {

class FramePresenter;

// A borderless one-column list of text lines of fixed height on the page's
// background. It takes no focus and no clicks; selecting the last line
// highlights it and scrolls it into view.
class LineList final : public QWidget, public ListBox {
public:
    LineList(QWidget* parent, const QString& name, QRect geometry, FramePresenter& presenter);

    void Clear() override;
    void AddLine(const std::string& line) override;
    void SelectLastLine() override;

    const std::vector<QString>& Lines() const { return lines_; }
    int Selected() const { return selected_; }
    int FirstVisible() const { return firstVisible_; }

    static constexpr int kLineHeight = 13;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FramePresenter& presenter_;
    std::vector<QString> lines_;
    int selected_ = -1;
    int firstVisible_ = 0;
};

}  // namespace tempest
