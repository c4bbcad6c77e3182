/*
 * Builds the program's Qt message boxes and runs them for MessageBoxDialogs. There are Yes/No
 * questions, with Yes as the default and No as the escape button, and boxes with a single OK.
 * Every box is application-modal. A question counts as answered yes only when its default button
 * was the one clicked.
 */
#include "shell/window/dialogs.h"

#include <QPushButton>

namespace tempest {

namespace {

constexpr const char* kTitle = "Tempest III";

// Turns Windows line ends and lone carriage returns into \n; only question texts pass through
// here, while OK boxes take their text as it is.
QString WithLineBreaks(const std::string& text) {
    QString result = QString::fromStdString(text);
    result.replace("\r\n", "\n");
    result.replace('\r', '\n');
    return result;
}

// Application-modal, so that no click on the window can start a second run
// underneath the box.
void MakeModal(QMessageBox& box) { box.setWindowModality(Qt::ApplicationModal); }

// The box is deleted on return; Escape clicks No, and any button other than the default counts as
// no.
bool AnsweredYes(std::unique_ptr<QMessageBox> box) {
    box->exec();
    return box->clickedButton() == box->defaultButton();
}

}  // namespace

std::unique_ptr<QMessageBox> MakeQuestionBox(QWidget* parent, const std::string& caption, const std::string& text,
                                             QMessageBox::Icon icon) {
    auto box = std::make_unique<QMessageBox>(icon, QString::fromStdString(caption),
                                             WithLineBreaks(text), QMessageBox::NoButton, parent);
    QPushButton* yes = box->addButton("Ja", QMessageBox::YesRole);
    QPushButton* no = box->addButton("Nein", QMessageBox::NoRole);
    box->setDefaultButton(yes);
    box->setEscapeButton(no);
    MakeModal(*box);
    return box;
}

std::unique_ptr<QMessageBox> MakeOkBox(QWidget* parent, QMessageBox::Icon icon, const std::string& text) {
    // OK boxes always carry the fixed program title, whereas question boxes take the caller's
    // caption.
    auto box = std::make_unique<QMessageBox>(icon, kTitle, QString::fromStdString(text), QMessageBox::NoButton, parent);
    box->setDefaultButton(box->addButton("OK", QMessageBox::AcceptRole));
    MakeModal(*box);
    return box;
}

bool MessageBoxDialogs::AskYesNo(QWidget* parent, const std::string& caption, const std::string& text) {
    // Uses the default icon that MakeQuestionBox is declared with; Offer differs only in using the
    // information icon.
    return AnsweredYes(MakeQuestionBox(parent, caption, text));
}

bool MessageBoxDialogs::Offer(QWidget* parent, const std::string& caption, const std::string& text) {
    return AnsweredYes(MakeQuestionBox(parent, caption, text, QMessageBox::Information));
}

void MessageBoxDialogs::Message(QWidget* parent, const std::string& text) {
    MakeOkBox(parent, QMessageBox::NoIcon, text)->exec();
}

void MessageBoxDialogs::Error(QWidget* parent, const std::string& text) {
    MakeOkBox(parent, QMessageBox::Critical, text)->exec();
}

}  // namespace tempest
