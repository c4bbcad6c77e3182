#pragma once

namespace tempest {

// The enumerations the four display controls share.

enum class TBevelStyle { bvNone, bvLowered, bvRaised, bvSpace };
enum class TBorderStyle { bsNone, bsSingle };
enum class TMeterDirection { mdDown, mdLeft, mdRight, mdUp };
enum class TDecSeperator { dsPoint, dsComma, dsDoublePoint, dsMinus };
enum class TSegmentStyle { ssRectangular, ssBeveled };
enum class TGaugeKind { gkText, gkHorizontalBar, gkVerticalBar, gkPie, gkNeedle };

// How dark unlit LEDs and segments are, 0 (as bright as lit) to 9.
using TContrast = int;
inline constexpr TContrast kMaxContrast = 9;
// Contrast setters ignore anything else: below 0 unlit LEDs would be lighter than lit ones.
inline constexpr bool IsContrast(int value) { return value >= 0 && value <= kMaxContrast; }

}  // namespace tempest
