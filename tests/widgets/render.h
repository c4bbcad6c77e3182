#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <string>

namespace tempest::testing_support {

// Pixels a widget leaves untouched keep this colour.
inline const QColor kUntouched(255, 0, 255);

// The widget painted into an image of its size at a device pixel ratio: at
// ratio 2 each logical pixel is 2 x 2 pixels of the image, as on a screen
// of twice the density.
inline QImage Render(QWidget& widget, int ratio = 1) {
    QImage image(widget.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(kUntouched);
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

inline std::string Name(const QColor& colour) { return colour.name().toStdString(); }

// The pixel as a name such as "#00ff00", so that failures read well.
inline std::string PixelAt(const QImage& image, int x, int y) { return Name(image.pixelColor(x, y)); }

}  // namespace tempest::testing_support
