/*
 * Serves the suites in the terminal. The status label prints each new text through Print, start
 * questions go to the prompt stream and are answered from the input stream, and the decimal
 * separator is taken from the C locale once, when the view is made.
 */
#include "shell/console_view.h"

#include <clocale>
#include <istream>
#include <ostream>

namespace tempest {

namespace {

// Falls back to '.' when the locale gives no decimal point or an empty one.
char LocaleDecimalSeparator() {
    const lconv* conventions = std::localeconv();
    return conventions && conventions->decimal_point && *conventions->decimal_point ? *conventions->decimal_point : '.';
}

// The question's carriage returns become line breaks on a terminal.
std::string TerminalText(std::string text) {
    for (char& c : text) {
        if (c == '\r') c = '\n';
    }
    return text;
}

}  // namespace

// The separator is read only here, so the locale has to be set before the view exists, as main
// does first thing.
ConsoleView::ConsoleView(std::ostream& out, std::ostream& prompt, std::istream& in, Options options)
    : out_(out),
      prompt_(prompt),
      in_(in),
      options_(options),
      decimalSeparator_(LocaleDecimalSeparator()),
      status_([this](const std::string& text) { Print(text); }) {}

void ConsoleView::Print(const std::string& line) {
    if (!options_.quiet) out_ << line << std::endl;
}

void ConsoleView::EnterBusyState() {
    stepBar_.SetPosition(0);
    result_.SetText("");
}

bool ConsoleView::AskYesNo(const std::string& caption, const std::string& text) {
    // With assumeYes, no question is printed and no input is read.
    if (options_.assumeYes) return true;
    prompt_ << caption << "\n" << TerminalText(text) << " [ja/nein] " << std::flush;
    std::string answer;
    // End of input or a failed read counts as No.
    if (!std::getline(in_, answer)) return false;
    // Only these exact answers count as Yes; "JA" or "ja " with a trailing space count as No.
    return answer == "j" || answer == "ja" || answer == "Ja" || answer == "J" || answer == "y" || answer == "yes";
}

}  // namespace tempest
