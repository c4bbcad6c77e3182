/*
 * Scales a colour's lightness. The 0-255 channels are converted to hue, lightness and saturation,
 * the lightness is multiplied and clamped to 0..1, and the result is converted back with each
 * channel rounded.
 */
#include "widgets/colour.h"

#include <algorithm>
#include <cmath>

namespace tempest {
namespace {

struct Hls {
    double hue;  // in turns, 0 to 1
    double lightness;
    double saturation;
};

Hls ToHls(double r, double g, double b) {
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    const double lightness = (high + low) / 2;
    // Greys have no hue or saturation; returning here also avoids dividing by a zero spread.
    if (high == low) return {0, lightness, 0};
    const double spread = high - low;
    const double saturation = lightness <= 0.5 ? spread / (high + low) : spread / (2 - high - low);
    double hue;
    if (high == r)
        hue = (g - b) / spread;
    else if (high == g)
        hue = 2 + (b - r) / spread;
    else
        hue = 4 + (r - g) / spread;
    // The sextant value runs from -1 to 5; dividing by 6 and wrapping negatives up by 1 gives the
    // hue in turns.
    hue /= 6;
    if (hue < 0) hue += 1;
    return {hue, lightness, saturation};
}

double HueChannel(double m1, double m2, double hue) {
    // Wraps the hue into 0..1, since callers pass the hue plus or minus a third.
    hue -= std::floor(hue);
    if (hue < 1.0 / 6) return m1 + (m2 - m1) * hue * 6;
    if (hue < 0.5) return m2;
    if (hue < 2.0 / 3) return m1 + (m2 - m1) * (2.0 / 3 - hue) * 6;
    return m1;
}

int ToChannel(double value) { return int(std::lround(std::clamp(value, 0.0, 1.0) * 255)); }

}  // namespace

Colour ScaleLightness(Colour colour, double factor) {
    Hls hls = ToHls(RedOf(colour) / 255.0, GreenOf(colour) / 255.0, BlueOf(colour) / 255.0);
    hls.lightness = std::clamp(hls.lightness * factor, 0.0, 1.0);
    if (hls.saturation == 0) {
        const int grey = ToChannel(hls.lightness);
        return RgbColour(grey, grey, grey);
    }
    const double m2 = hls.lightness <= 0.5 ? hls.lightness * (1 + hls.saturation)
                                           : hls.lightness + hls.saturation - hls.lightness * hls.saturation;
    const double m1 = 2 * hls.lightness - m2;
    return RgbColour(ToChannel(HueChannel(m1, m2, hls.hue + 1.0 / 3)), ToChannel(HueChannel(m1, m2, hls.hue)),
                     ToChannel(HueChannel(m1, m2, hls.hue - 1.0 / 3)));
}

// Example: contrast 7 gives factor 0.3, keeping 30% of the lit lightness.
Colour UnlitColour(Colour lit, TContrast contrast) { return ScaleLightness(lit, (10 - contrast) / 10.0); }

}  // namespace tempest
