#pragma once

#include <QColor>

#include "widgets/buffered_control.h"
#include "widgets/digit_images.h"
#include "widgets/led_display_model.h"
#include "widgets/widget_types.h"

namespace tempest {

// A row of seven-segment digits showing a number. Setters do nothing for an
// equal value; all of them schedule a repaint rather than painting at once
// (see BufferedControl). The digit images are built at the device pixel
// ratio the display is shown at.
class TLEDDisplay : public BufferedControl {
    Q_OBJECT

public:
    explicit TLEDDisplay(QWidget* parent = nullptr);

    const LEDDisplayModel& Model() const { return model_; }

    long double Value() const { return model_.Value(); }
    int FractionDigits() const { return model_.FractionDigits(); }
    int NumDigits() const { return model_.NumDigits(); }
    bool LeadingZeros() const { return model_.LeadingZeros(); }
    TBevelStyle BevelStyle() const { return bevelStyle_; }
    TBorderStyle BorderStyle() const { return borderStyle_; }
    TDecSeperator DecSeperator() const { return decSeperator_; }
    QColor ColorBackGround() const { return style_.background; }
    QColor ColorLED() const { return style_.lit; }
    QColor DimLED() const { return style_.unlit; }
    TContrast LEDContrast() const { return contrast_; }
    int DigitHeight() const { return style_.height; }
    int DigitWidth() const { return style_.width; }
    int DigitLineWidth() const { return style_.lineWidth; }
    TSegmentStyle SegmentStyle() const { return style_.segmentStyle; }

    // Emits OnChange.
    void SetValue(long double value);
    // Lowered to NumDigits - 1 when larger.
    void SetFractionDigits(int count);
    void SetNumDigits(int count);
    void SetLeadingZeros(bool on);
    void SetBevelStyle(TBevelStyle style);
    void SetBorderStyle(TBorderStyle style);
    void SetDecSeperator(TDecSeperator separator);
    void SetColorBackGround(const QColor& colour);
    void SetColorLED(const QColor& colour);
    // Ignored outside 0 to 9.
    void SetLEDContrast(TContrast contrast);
    void SetDigitHeight(int height);
    void SetDigitWidth(int width);
    void SetDigitLineWidth(int width);
    void SetSegmentStyle(TSegmentStyle style);

    QSize sizeHint() const override { return {168, 36}; }

signals:
    void OnChange(tempest::TLEDDisplay* sender);

protected:
    void RenderPicture(QImage& picture) override;

private:
    void RebuildDigits(qreal ratio);
    void InvalidateIf(bool changed);
    template <typename T>
    void SetField(T& field, const T& value);
    template <typename T>
    void SetStyleField(T DigitImageStyle::*field, const T& value);
    void PaintSeparator(QPainter& painter, int x, int y) const;

    LEDDisplayModel model_;
    DigitImageStyle style_;
    DigitImages digits_;
    TBevelStyle bevelStyle_ = TBevelStyle::bvLowered;
    TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
    TDecSeperator decSeperator_ = TDecSeperator::dsComma;
    TContrast contrast_ = 7;
};

}  // namespace tempest
