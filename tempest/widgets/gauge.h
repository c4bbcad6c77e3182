#pragma once

#include <QColor>
#include <QImage>

#include "widgets/buffered_control.h"
#include "widgets/gauge_model.h"
#include "widgets/widget_types.h"

namespace tempest {

// The percentage gauge: a bar, pie, needle or plain text, with the percentage
// written over it inverted. Opaque and framed; it repaints at once into its
// picture, which the event loop or the host's frame hook presents (see
// BufferedControl), so it moves on screen even while the program is busy.
class TGauge : public BufferedControl {
    Q_OBJECT

public:
    explicit TGauge(QWidget* parent = nullptr);

    const GaugeModel& Model() const { return model_; }

    TGaugeKind Kind() const { return kind_; }
    int MinValue() const { return model_.MinValue(); }
    int MaxValue() const { return model_.MaxValue(); }
    int Progress() const { return model_.Progress(); }
    int PercentDone() const { return model_.PercentDone(); }
    QColor ForeColor() const { return foreColor_; }
    QColor BackColor() const { return backColor_; }
    // Outside the pie and needle shapes; the parent's window colour unless set.
    QColor Color() const;
    bool ShowText() const { return showText_; }
    TBorderStyle BorderStyle() const { return borderStyle_; }

    // Clamped to the range; repaints when the shown percentage changes.
    void SetProgress(int value);
    // Moves the progress by delta within the range and repaints.
    void AddToProgress(int delta);
    // Raise ValueRangeError when the new bound would cross the other one;
    // otherwise repaint, even for the bound it already has.
    void SetMinValue(int value);
    void SetMaxValue(int value);
    void SetKind(TGaugeKind kind);
    void SetForeColor(const QColor& colour);
    void SetBackColor(const QColor& colour);
    void SetColor(const QColor& colour);
    void SetShowText(bool show);
    void SetBorderStyle(TBorderStyle style);

    QSize sizeHint() const override { return {100, 100}; }

protected:
    void RenderPicture(QImage& picture) override;

private:
    template <typename T>
    void SetField(T& field, const T& value);
    QRect DrawingRect() const;
    void DrawShape(QImage& image, const QRect& r) const;
    void DrawBar(QPainter& painter, const QRect& r) const;
    void DrawPie(QPainter& painter, const QRect& r) const;
    void DrawNeedle(QPainter& painter, const QRect& r) const;
    // Returns the part of the image the text may have touched, in logical coordinates.
    QRect DrawPercentText(QImage& image, const QRect& r) const;

    GaugeModel model_;
    TGaugeKind kind_ = TGaugeKind::gkHorizontalBar;
    QColor foreColor_ = Qt::black;
    QColor backColor_ = Qt::white;
    QColor color_;  // invalid: take the parent's
    bool showText_ = true;
    TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
    QImage text_;  // the percentage, white on black, at the picture's ratio
};

}  // namespace tempest
