/*
 * Gives ERangeError one fixed message, whatever value was out of range.
 */
#include "rtl/range_error.h"

namespace cvwire {

ERangeError::ERangeError() : Exception("Fehler bei Bereichsprüfung") {}
ERangeError::~ERangeError() = default;

}  // namespace cvwire
