#include "shell/window/decimal_separator.h"

#include <QLocale>

namespace tempest {

char DecimalSeparatorOf(const QLocale& locale) {
    const QString separator = locale.decimalPoint();
    // Printable ASCII only: the step texts are UTF-8, where a lone byte above
    // 127 is no character at all.
    if (separator.size() == 1 && separator[0].unicode() > 0x20 && separator[0].unicode() < 0x7f) {
        return char(separator[0].unicode());
    }
    return locale.groupSeparator() == "." ? ',' : '.';
}

}  // namespace tempest
