#pragma once

#include <QColor>

#include "widgets/buffered_control.h"
#include "widgets/led_meter_model.h"
#include "widgets/widget_types.h"

namespace tempest {

// A bar of LEDs showing a position within a range in up to three colour
// zones. Setters do nothing for an equal value; most paint at once into the
// meter's picture, which the event loop or the host's frame hook presents
// (see BufferedControl), so the bar moves on screen even while the program
// is busy.
class TLEDMeter : public BufferedControl {
    Q_OBJECT

public:
    explicit TLEDMeter(QWidget* parent = nullptr);

    const LEDMeterModel& Model() const { return model_; }

    int Position() const { return model_.Position(); }
    int Min() const { return model_.Min(); }
    int Max() const { return model_.Max(); }
    int StartColor2() const { return model_.StartColor2(); }
    int StartColor3() const { return model_.StartColor3(); }
    int NumDigits() const { return model_.NumDigits(); }
    bool SingleLED() const { return model_.SingleLED(); }
    TBevelStyle BevelStyle() const { return bevelStyle_; }
    TMeterDirection Direction() const { return direction_; }
    QColor ColorLED1() const { return lit_[0]; }
    QColor ColorLED2() const { return lit_[1]; }
    QColor ColorLED3() const { return lit_[2]; }
    QColor ColorSeperator() const { return separator_; }
    TContrast LEDContrast() const { return contrast_; }
    QColor DimLED1() const { return dim_[0]; }
    QColor DimLED2() const { return dim_[1]; }
    QColor DimLED3() const { return dim_[2]; }

    // Clamped to [Min, Max]; paints at once and emits OnChange.
    void SetPosition(int position);
    void SetMin(int min);
    void SetMax(int max);
    void SetStartColor2(int value);
    void SetStartColor3(int value);
    void SetNumDigits(int count);
    void SetSingleLED(bool single);
    void SetBevelStyle(TBevelStyle style);
    void SetDirection(TMeterDirection direction);
    void SetColorLED1(const QColor& colour) { SetLitColour(0, colour); }
    void SetColorLED2(const QColor& colour) { SetLitColour(1, colour); }
    void SetColorLED3(const QColor& colour) { SetLitColour(2, colour); }
    void SetColorSeperator(const QColor& colour);
    // Ignored outside 0 to 9; schedules a repaint instead of painting at once.
    void SetLEDContrast(TContrast contrast);

    QSize sizeHint() const override { return {143, 16}; }

signals:
    void OnChange(tempest::TLEDMeter* sender);

protected:
    void RenderPicture(QImage& picture) override;

private:
    void SetLitColour(int zone, const QColor& colour);
    void PaintNow(bool changed);

    LEDMeterModel model_;
    TBevelStyle bevelStyle_ = TBevelStyle::bvLowered;
    TMeterDirection direction_ = TMeterDirection::mdRight;
    QColor lit_[3];
    QColor dim_[3];
    QColor separator_ = Qt::black;
    TContrast contrast_ = 6;
};

}  // namespace tempest
