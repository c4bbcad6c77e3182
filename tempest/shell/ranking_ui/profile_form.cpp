/*
 * Builds the registration page and moves a Profile between its fields and the records file. The
 * constructor places labels, five line edits and the processor combo box at fixed positions on six
 * rows. The edits are numbered 1 to 5 and skip the processor row, which belongs to the combo box.
 * Load fills the controls through ReadProfile. Save gathers them into a Profile for SaveProfile
 * and reports the outcome through the message and error callbacks given at construction.
 */
#include "shell/ranking_ui/profile_form.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "common/error.h"
#include "ranking/profile.h"
#include "widgets/aol_button.h"
#include "widgets/spaced_lines.h"

namespace tempest {

namespace {

QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y, int width) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 16);
    return label;
}

}  // namespace

ProfileForm::ProfileForm(QWidget* parent, ProfileFile records, Messenger message, Messenger error)
    : QWidget(parent), records_(std::move(records)), message_(std::move(message)), error_(std::move(error)) {
    setObjectName("ProfileForm");
    resize(440, 300);
    QLabel* title = AddLabel(this, "Registrierungsformular", 16, 8, 300);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto* note = AddLabel(this, "", 16, 30, 410);
    note->setObjectName("Note");
    SetSpacedText(*note,
                  "Diese Angaben werden an die Tempest-Datenbank übermittelt. Die Felder mit einem * müssen "
                  "ausgefüllt werden.");
    note->setFixedHeight(30);

    // Rows in tab order: nick, email, processor, homepage, clock, overclocked clock.
    const int rowY[] = {70, 98, 126, 154, 182, 218};
    AddLabel(this, "Nickname:*", 16, rowY[0] + 3, 170);
    AddLabel(this, "eMail-Adresse:*", 16, rowY[1] + 3, 170);
    AddLabel(this, "Prozessor:*", 16, rowY[2] + 3, 170);
    AddLabel(this, "Homepage:", 16, rowY[3] + 3, 170);
    AddLabel(this, "Werkstakt (MHz/P-Rating):*", 16, rowY[4] + 3, 170);
    AddLabel(this, "(z.B. 2200, 1700+ ...)", 196, rowY[4] + 22, 200);
    AddLabel(this, "OC-Takt (nur MHz):", 16, rowY[5] + 3, 170);
    // Maps each edit to its row. Edit3 goes to row 3 (homepage) because row 2 is the combo box;
    // for example, i = 2 gives rowY[3] = 154.
    const int editRow[] = {0, 1, 3, 4, 5};  // Edit1..Edit5
    for (int i = 0; i < 5; ++i) {
        edits_[i] = new QLineEdit(this);
        edits_[i]->setObjectName("Edit" + QString::number(i + 1));
        edits_[i]->setGeometry(196, rowY[editRow[i]], 220, 21);
    }
    comboBox1_ = new QComboBox(this);
    comboBox1_->setObjectName("ComboBox1");
    comboBox1_->setEditable(false);
    for (const std::string& model : ProcessorModels()) comboBox1_->addItem(QString::fromStdString(model));
    // With no entry chosen, Save sends an empty processor unless the user picks one or Load finds
    // a match.
    comboBox1_->setCurrentIndex(-1);  // a combo box selects its first entry unless told otherwise
    comboBox1_->setGeometry(196, rowY[2], 220, 21);

    save_ = new TAOLButton(this);
    save_->setObjectName("AOLButton7");
    save_->SetCaption("Speichern");
    save_->setGeometry(327, 256, 89, 23);
    connect(save_, &TAOLButton::OnClick, this, [this] { Save(); });

    // Without this chain, the tab order would follow creation order and put the combo box after
    // Edit5. The chain places it between Edit2 and Edit3, matching the rows.
    setTabOrder(edits_[0], edits_[1]);
    setTabOrder(edits_[1], comboBox1_);
    setTabOrder(comboBox1_, edits_[2]);
    setTabOrder(edits_[2], edits_[3]);
    setTabOrder(edits_[3], edits_[4]);
}

// Maps the 1-based field numbers 1 to 5 onto edits_[0] to edits_[4].
QLineEdit& ProfileForm::Edit(int number) const { return *edits_[number - 1]; }

void ProfileForm::Load() {
    const Profile profile = ReadProfile(records_);
    Edit(1).setText(QString::fromStdString(profile.nick));
    Edit(2).setText(QString::fromStdString(profile.email));
    Edit(3).setText(QString::fromStdString(profile.url));
    Edit(4).setText(QString::fromStdString(profile.freq));
    Edit(5).setText(QString::fromStdString(profile.freqoc));
    // ProcessorIndex gives no value for a model missing from the list, and then the selection is
    // left as it is.
    if (const auto index = ProcessorIndex(profile.cpu)) comboBox1_->setCurrentIndex(*index);
}

void ProfileForm::Save() {
    Profile typed;
    typed.nick = Edit(1).text().toStdString();
    typed.email = Edit(2).text().toStdString();
    typed.url = Edit(3).text().toStdString();
    typed.freq = Edit(4).text().toStdString();
    typed.freqoc = Edit(5).text().toStdString();
    // currentIndex is -1 while nothing is selected, and the processor is then stored as an empty
    // string.
    typed.cpu = comboBox1_->currentIndex() < 0 ? std::string() : comboBox1_->currentText().toStdString();
    try {
        // An Incomplete result shows the incomplete message and stops. A thrown Error shows its
        // text through error_. Only a save that returns anything else and throws nothing reaches
        // the saved message.
        if (SaveProfile(records_, typed) == ProfileSave::Incomplete) {
            message_(kProfileIncompleteMessage);
            return;
        }
    } catch (const Error& failure) {
        error_(failure.what());
        return;
    }
    message_(kProfileSavedMessage);
}

}  // namespace tempest
