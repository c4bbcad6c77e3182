/*
 * Turns exceptions into German error-box text and shows it through the dialogs. A flag is held for
 * as long as a box is open, so any error raised meanwhile is dropped.
 */
#include "shell/window/error_reporter.h"

#include <new>

#include "common/error.h"

#include "shell/window/dialogs.h"

namespace tempest {

std::string ExceptionText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return "Zu wenig Arbeitsspeicher";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unbekannter Fehler";
    }
}

void ErrorReporter::Show(const std::string& text) {
    if (showing_) return;
    showing_ = true;
    try {
        dialogs_.Error(parent_, ErrorBoxText(text));
    } catch (...) {
        // The flag is cleared before rethrowing; otherwise a failed box would silence every later
        // error.
        showing_ = false;
        throw;
    }
    showing_ = false;
}

void ErrorReporter::ShowCurrentException() { Show(ExceptionText(std::current_exception())); }

}  // namespace tempest
