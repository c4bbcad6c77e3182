#pragma once

#include <array>

#include <QWidget>

#include "engine/controls.h"

namespace tempest {

// StringGrid1: a plain table of 4 columns and 14 rows with grid lines, row 0
// on the header colour. No header views, scroll bars, editing, selection or
// focus: it shows what the CPU-Test writes.
class ResultsGrid final : public QWidget, public ResultsTable {
public:
    static constexpr int kColumns = 4;
    static constexpr int kRows = 14;
    static constexpr std::array<int, kColumns> kColumnWidths{116, 123, 119, 119};
    static constexpr int kRowHeight = 21;

    ResultsGrid(QWidget* parent, const QString& name);

    // Column first, as the suites address cells.
    void SetCell(int column, int row, const std::string& text) override;
    void HideSelection() override {}
    QString Cell(int column, int row) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<std::array<QString, kColumns>, kRows> cells_;
};

}  // namespace tempest
