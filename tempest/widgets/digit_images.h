#pragma once

#include <QColor>
#include <QImage>
#include <array>

#include "widgets/widget_types.h"

namespace tempest {

// How the seven-segment digit images look.
struct DigitImageStyle {
    int width = 20;
    int height = 30;
    int lineWidth = 3;
    TSegmentStyle segmentStyle = TSegmentStyle::ssBeveled;
    QColor background = Qt::black;
    QColor lit;
    QColor unlit;
};

// The eleven images "0" to "9" and "-" an LED display copies into its cells,
// drawn at a device pixel ratio so that they stay sharp on a dense screen.
class DigitImages {
public:
    void Rebuild(const DigitImageStyle& style, qreal ratio);
    qreal Ratio() const { return ratio_; }
    // The image of '0'-'9' or '-'; nullptr for any other character.
    const QImage* Find(char c) const;

private:
    std::array<QImage, 11> images_;
    qreal ratio_ = 1;
};

}  // namespace tempest
