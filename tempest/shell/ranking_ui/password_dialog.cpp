/*
 * A modal prompt for the ranking password. Ask clears any earlier result and runs exec. Confirm
 * stores the text and accepts only when the field is not empty. Every way of closing passes
 * through done, which empties the field. Ask then moves the stored password out and resets the
 * member, so the dialog keeps no copy.
 */
#include "shell/ranking_ui/password_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyle>

#include "widgets/aol_button.h"
#include "widgets/spaced_lines.h"

namespace tempest {

namespace {

// Qt masks with a bullet by default and may show the last character for a
// moment; the dialog shows "*" at once.
class StarMaskStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // styleHint returns an int, so the character code of '*' is the hint's value.
        if (hint == SH_LineEdit_PasswordCharacter) return '*';
        // A zero delay means the last typed character is masked at once instead of shown briefly.
        if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

TForm2::TForm2(QWidget* parent, Messenger message)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), message_(std::move(message)) {
    setObjectName("Form2");
    setWindowTitle("Passwort");
    setFixedSize(300, 130);

    auto* image1 = new QLabel(this);
    image1->setObjectName("Image1");
    image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    image1->setGeometry(12, 12, 32, 32);
    auto* label1 = new QLabel("Bitte geben Sie Ihr Passwort ein:", this);
    label1->setObjectName("Label1");
    label1->setGeometry(56, 12, 236, 16);
    auto* label2 = new QLabel(this);
    label2->setObjectName("Label2");
    SetSpacedText(*label2, "Info: Bei der ersten Synchronisation ist dies frei wählbar.");
    label2->setGeometry(56, 64, 236, 30);

    edit1_ = new QLineEdit(this);
    edit1_->setObjectName("Edit1");
    auto* maskStyle = new StarMaskStyle;
    // setStyle does not take ownership, so parenting the style to the field deletes it together
    // with the field.
    maskStyle->setParent(edit1_);
    edit1_->setStyle(maskStyle);
    edit1_->setEchoMode(QLineEdit::Password);
    edit1_->setGeometry(56, 34, 150, 22);

    ok_ = new TAOLButton(this);
    ok_->setObjectName("AOLButton1");
    ok_->SetCaption("OK");
    ok_->setGeometry(214, 34, 78, 22);

    // returnPressed comes for Return and for the keypad's Enter.
    connect(edit1_, &QLineEdit::returnPressed, this, [this] { Confirm(); });
    connect(ok_, &TAOLButton::OnClick, this, [this] { Confirm(); });
}

std::optional<std::string> TForm2::Ask() {
    // Drops a password left over from an earlier Ask.
    password_.reset();
    edit1_->setFocus();
    exec();
    // A moved-from optional stays engaged, which is why the member is reset on the next line.
    std::optional<std::string> password = std::move(password_);
    password_.reset();
    return password;
}

void TForm2::Confirm() {
    // Returning without accept() keeps the dialog open after the message.
    if (edit1_->text().isEmpty()) {
        message_(kEmptyPasswordMessage);
        return;
    }
    password_ = edit1_->text().toStdString();
    accept();
}

void TForm2::done(int result) {
    // However it closes, the typed password does not stay in the field.
    edit1_->clear();
    // accept, reject and a window close all reach done, so the field is cleared on every path out.
    QDialog::done(result);
}

}  // namespace tempest
