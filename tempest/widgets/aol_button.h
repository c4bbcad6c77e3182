#pragma once

#include <QColor>
#include <QString>

#include "widgets/aol_button_model.h"
#include "widgets/buffered_control.h"

namespace tempest {

// The flat coloured push button of the side bar and the forms. Its own
// Enabled flag (not QWidget's) turns clicks and presses off without changing
// the look; setting it does not repaint. Repaints go into the button's
// picture at once (see BufferedControl).
class TAOLButton : public BufferedControl {
    Q_OBJECT

public:
    explicit TAOLButton(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    QColor Color() const { return color_; }
    QColor RaiseColor() const { return raiseColor_; }
    QColor FontColor() const { return fontColor_; }
    bool Enabled() const { return model_.Enabled(); }
    bool ShowHint() const { return showHint_; }
    AOLButtonModel::Look CurrentLook() const { return model_.CurrentLook(); }

    // These three repaint at once.
    void SetCaption(const QString& caption);
    void SetColor(const QColor& colour);
    void SetRaiseColor(const QColor& colour);
    void SetFontColor(const QColor& colour);
    void SetEnabled(bool enabled) { model_.SetEnabled(enabled); }
    void SetShowHint(bool show) { showHint_ = show; }

    QSize sizeHint() const override { return {89, 23}; }

signals:
    void OnClick(tempest::TAOLButton* sender);
    void OnMouseDown(tempest::TAOLButton* sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void OnMouseUp(tempest::TAOLButton* sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

protected:
    bool event(QEvent* event) override;
    void RenderPicture(QImage& picture) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void PaintNormal(QPainter& painter);
    void PaintPressed(QPainter& painter);
    void PaintCaption(QPainter& painter, int dx, int dy);
    void Click();
    // On a form, the button is captioned with its name until a caption is set.
    void TakeNameAsCaption();

    AOLButtonModel model_;
    QString caption_;
    QColor color_;
    QColor raiseColor_;
    QColor fontColor_ = Qt::white;
    bool showHint_ = true;
    // Once a caption is set, neither the name nor a new parent changes it.
    bool captionSet_ = false;
};

}  // namespace tempest
