/*
 * Copies a surface pixel by pixel into a 32-bit RGB Qt image and saves it as PNG, throwing Error
 * when saving fails.
 */
#include "shell/surface_png.h"

#include <QImage>
#include <QString>

#include "common/error.h"
#include "engine/surface.h"

namespace tempest {

void SaveSurfacePng(const Surface& surface, const std::filesystem::path& file) {
    QImage image(surface.Width(), surface.Height(), QImage::Format_RGB32);
    for (int y = 0; y < surface.Height(); ++y) {
        // With Format_RGB32 each scan line is an array of QRgb, written in place one pixel at a
        // time.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < surface.Width(); ++x) {
            const Colour c = surface.GetPixel(x, y);
            line[x] = qRgb(RedOf(c), GreenOf(c), BlueOf(c));
        }
    }
    // save returns false on a failure to write or to encode, and both become the same Error.
    if (!image.save(QString::fromStdString(file.string()), "PNG")) {
        throw Error("nach " + file.string() + " kann nicht geschrieben werden");
    }
}

}  // namespace tempest
