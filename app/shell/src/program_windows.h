#pragma once
// The program's windows that the main window opens but this build does not have: each
// says so (UnavailableWindows). The user-information window that start-up needs on a
// first run is its smallest form: the user's name and company.
#include <QDialog>

#include "drev/entry/shell/program_windows.h"

class QLineEdit;

namespace drev::program {

// The user's name and company, stored in the settings when accepted.
class UserInformationDialog : public QDialog {
    Q_OBJECT
public:
    explicit UserInformationDialog(QWidget* parent = nullptr);
    void accept() override;

private:
    QLineEdit* userName_ = nullptr;
    QLineEdit* companyName_ = nullptr;
};

class ProgramWindows : public entry::shell::UnavailableWindows {
public:
    void setOwner(QWidget* owner) { owner_ = owner; }
    void showPreferences() override;

private:
    QWidget* owner_ = nullptr;
};

}  // namespace drev::program
