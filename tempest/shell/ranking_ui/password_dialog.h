#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QDialog>

class QLineEdit;

namespace tempest {

class TAOLButton;

// TForm2: asks for the ranking password. Every typed character shows as
// "*"; Return and keypad Enter act as OK; an empty field is refused with a
// message and the dialog stays open. The field is emptied however the
// dialog closes, so the password stays nowhere but in the caller's hands.
class TForm2 final : public QDialog {
public:
    using Messenger = std::function<void(const std::string&)>;
    TForm2(QWidget* parent, Messenger message);

    // Modal; the password on OK, nullopt when the dialog was closed otherwise.
    std::optional<std::string> Ask();

    QLineEdit& Edit1() const { return *edit1_; }
    TAOLButton& AOLButton1() const { return *ok_; }

    static constexpr const char* kEmptyPasswordMessage = "Sie müssen ein Passwort angeben!";

protected:
    void done(int result) override;

private:
    void Confirm();

    Messenger message_;
    QLineEdit* edit1_;
    TAOLButton* ok_;
    std::optional<std::string> password_;
};

}  // namespace tempest
