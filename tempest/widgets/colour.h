#pragma once

#include "common/colour.h"
#include "widgets/widget_types.h"

namespace tempest {

// The colour with its hue-lightness-saturation lightness multiplied by factor.
Colour ScaleLightness(Colour colour, double factor);

// The unlit colour of an LED or segment lit in colour at the given contrast.
Colour UnlitColour(Colour lit, TContrast contrast);

}  // namespace tempest
