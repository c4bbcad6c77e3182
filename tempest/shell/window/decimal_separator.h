#pragma once

class QLocale;

namespace tempest {

// The locale's decimal separator as the step times take it: one character.
// A locale whose separator is none of the plain characters (the Arabic
// "٫", say) gets "," when it groups digits with "." and "." otherwise.
char DecimalSeparatorOf(const QLocale& locale);

}  // namespace tempest
