#pragma once

#include <exception>
#include <string>

class QWidget;

namespace tempest {

class Dialogs;

// Shows errors in the error box, one box at a time: an error raised while a
// box is open (a timer tick behind it) is dropped rather than stacked.
class ErrorReporter {
public:
    ErrorReporter(Dialogs& dialogs, QWidget* parent) : dialogs_(dialogs), parent_(parent) {}

    void Show(const std::string& text);
    // The text of the exception in flight; call inside a catch block.
    void ShowCurrentException();

    // Runs work and shows what it raises, so that no exception crosses Qt's
    // event dispatch.
    template <typename Work>
    void Guarded(Work&& work) {
        try {
            work();
        } catch (...) {
            ShowCurrentException();
        }
    }

private:
    Dialogs& dialogs_;
    QWidget* parent_;
    bool showing_ = false;
};

// The text of an exception; "Zu wenig Arbeitsspeicher" for a failed allocation.
std::string ExceptionText(std::exception_ptr error);

}  // namespace tempest
