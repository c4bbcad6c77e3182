#include "shell/window/error_reporter.h"

#include <new>

#include "shell/window/dialogs.h"

namespace tempest {

std::string ErrorBoxText(const std::string& text) {
    // Comparing the last byte is enough for UTF-8: every byte of a multi-byte
    // character sorts after ".".
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') return text + ".";
    return text;
}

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
        showing_ = false;
        throw;
    }
    showing_ = false;
}

void ErrorReporter::ShowCurrentException() { Show(ExceptionText(std::current_exception())); }

}  // namespace tempest
