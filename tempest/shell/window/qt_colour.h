#pragma once

#include <QColor>

#include "common/colour.h"

namespace tempest {

// The one place where a 0x00BBGGRR colour becomes a Qt colour.
inline constexpr QRgb ToQRgb(Colour colour) {
    return 0xFF000000u | QRgb(RedOf(colour)) << 16 | QRgb(GreenOf(colour)) << 8 | QRgb(BlueOf(colour));
}
inline QColor ToQColor(Colour colour) { return QColor::fromRgb(ToQRgb(colour)); }

// The window's own colours.
inline constexpr Colour kWindowBackground = 0x5A3214;  // dark blue
inline constexpr Colour kButtonColour = 0x7A4A1E;
inline constexpr Colour kButtonRaiseColour = 0xA8703A;
inline constexpr Colour kTableHeaderBackground = 0xE5E0DB;
inline constexpr Colour kBevelShadow = 0x808080;
inline constexpr Colour kBarFill = 0xC06000;

}  // namespace tempest
