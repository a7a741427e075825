/*
 * Asks for the user's name and company, starting from the values the program holds. OK reaches the
 * overridden accept, which updates those globals and the stored settings before the dialog closes;
 * Cancel goes to reject and changes neither. The preferences command opens the same dialog and
 * waits for it.
 */
#include "program_windows.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "drev/entry/program_state.h"
#include "drev/entry/settings.h"

namespace drev::program {

UserInformationDialog::UserInformationDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("frmLocalData");
    setWindowTitle("User Data");
    auto* layout = new QFormLayout(this);
    auto* hint = new QLabel("Your name and company appear on every project and report.", this);
    hint->setWordWrap(true);
    layout->addRow(hint);
    userName_ = new QLineEdit(QString::fromStdString(entry::g_UserName), this);
    userName_->setObjectName("txtUserName");
    companyName_ = new QLineEdit(QString::fromStdString(entry::g_CompanyName), this);
    companyName_->setObjectName("txtCompanyName");
    layout->addRow("User name:", userName_);
    layout->addRow("Company name:", companyName_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so this connection runs the override below, not only the base version.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addRow(buttons);
    setMinimumWidth(380);
}

// Blank input is not refused: a field of spaces trims to an empty string, which replaces the old
// value.
void UserInformationDialog::accept() {
    entry::g_UserName = userName_->text().trimmed().toStdString();
    entry::g_CompanyName = companyName_->text().trimmed().toStdString();
    entry::SetRegistryValue(entry::kMainSection, "User Name", entry::g_UserName);
    entry::SetRegistryValue(entry::kMainSection, "Company Name", entry::g_CompanyName);
    QDialog::accept();
}

void ProgramWindows::showPreferences() {
    UserInformationDialog dialog(owner_);
    dialog.exec();
}

}  // namespace drev::program
