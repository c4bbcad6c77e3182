#pragma once

#include <memory>
#include <string>

#include <QMessageBox>

class QWidget;

namespace tempest {

// The message boxes the window asks and tells with; tests substitute answers.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A question with Ja and Nein; true only for Ja.
    virtual bool AskYesNo(QWidget* parent, const std::string& caption, const std::string& text) = 0;
    // An offer: the same box with the information icon.
    virtual bool Offer(QWidget* parent, const std::string& caption, const std::string& text) = 0;
    // A plain message with one OK, captioned "Tempest III".
    virtual void Message(QWidget* parent, const std::string& text) = 0;
    // The error box: stop icon, one OK, captioned "Tempest III".
    virtual void Error(QWidget* parent, const std::string& text) = 0;
};

// The real boxes, application-modal over the window.
class MessageBoxDialogs final : public Dialogs {
public:
    bool AskYesNo(QWidget* parent, const std::string& caption, const std::string& text) override;
    bool Offer(QWidget* parent, const std::string& caption, const std::string& text) override;
    void Message(QWidget* parent, const std::string& text) override;
    void Error(QWidget* parent, const std::string& text) override;
};

// The question box: "Ja" (the default) and "Nein" (also Esc and closing);
// each carriage return of text is a line break.
std::unique_ptr<QMessageBox> MakeQuestionBox(QWidget* parent, const std::string& caption, const std::string& text,
                                             QMessageBox::Icon icon = QMessageBox::Question);

// A box with one "OK" and the caption "Tempest III".
std::unique_ptr<QMessageBox> MakeOkBox(QWidget* parent, QMessageBox::Icon icon, const std::string& text);

}  // namespace tempest
