#pragma once

#include <functional>
#include <string>

#include <QWidget>

#include "records/profile_file.h"

class QComboBox;
class QLineEdit;

namespace tempest {

class TAOLButton;

// The controls of the page pnl_reg: the profile form with its fields in the
// stated tab order and "Speichern".
class ProfileForm final : public QWidget {
public:
    using Messenger = std::function<void(const std::string&)>;
    // message shows the form's two messages; error shows a failed write.
    ProfileForm(QWidget* parent, ProfileFile records, Messenger message, Messenger error);

    // Fills the fields from [reg]; a stored processor not in the list keeps
    // the current selection (none at first).
    void Load();
    // "Speichern": checks, writes, tells the outcome.
    void Save();

    QLineEdit& Edit(int number) const;  // 1 to 5
    QComboBox& ComboBox1() const { return *comboBox1_; }
    TAOLButton& AOLButton7() const { return *save_; }

private:
    ProfileFile records_;
    Messenger message_;
    Messenger error_;
    QLineEdit* edits_[5] = {};
    QComboBox* comboBox1_;
    TAOLButton* save_;
};

}  // namespace tempest
