#pragma once

#include <filesystem>

#include <QFrame>

namespace tempest {

class WindowLabel;

// A page of the main window's page area: light grey with a lowered inner
// bevel, hidden until ShowPage shows it.
class PagePanel : public QFrame {
public:
    PagePanel(QWidget* parent, const QString& name);

protected:
    // A label at (x, y) in Tahoma px pixels.
    WindowLabel* AddLabel(const QString& name, int x, int y, const QString& text, int px, bool bold = false);
    // One of our pictures, drawn with its transparency at (x, y).
    void AddPicture(const QString& name, int x, int y, const std::filesystem::path& file);

    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tempest
