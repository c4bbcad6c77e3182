#pragma once

#include <cstdint>

namespace tempest {

// Colours are 0x00BBGGRR values: red in the low byte, blue in the high byte.
// The drawing surfaces of the suites and the display controls share them.
using Colour = std::uint32_t;

inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kWhite = 0xFFFFFF;
inline constexpr Colour kLime = 0x00FF00;
inline constexpr Colour kYellow = 0x00FFFF;
inline constexpr Colour kRed = 0x0000FF;

inline constexpr Colour RgbColour(int r, int g, int b) {
    return Colour(r & 0xFF) | Colour(g & 0xFF) << 8 | Colour(b & 0xFF) << 16;
}
inline constexpr int RedOf(Colour c) { return int(c & 0xFF); }
inline constexpr int GreenOf(Colour c) { return int(c >> 8 & 0xFF); }
inline constexpr int BlueOf(Colour c) { return int(c >> 16 & 0xFF); }

}  // namespace tempest
