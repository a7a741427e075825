/*
 * Builds the window for the user's name, company, project folder and settings, and runs it through
 * a controller that holds the values. The widgets are made first, named after their controls; then
 * the controller loads its state, and the binder is made over both. The dialog ends as accepted
 * when the controller asks to be hidden, and as rejected through reject().
 */
#include "drev/gui/windows/preferences_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "drev/rules/main_window/preferences_controls.h"
#include "drev/rules/settings/program_state.h"
#include "drev/ui/form_binder.h"

namespace drev::gui {

namespace {

namespace controls = rules::main_window::preferences_window;

using gui::named;   // a widget named after its control in the window's table

// A widget named by its object name (a control outside the table).
template <class W>
W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

QLabel* label(const rules::form::NamedControl& control, QWidget* parent) { return named(new QLabel(parent), control); }

}  // namespace

PreferencesDialog::PreferencesDialog(bool editSettings, QWidget* parent) : QDialog(parent) {
    setObjectName("frmLocalData");
    setWindowTitle("DREV");
    auto* layout = new QVBoxLayout(this);

    auto* top = named(new QGroupBox(this), "fraTop");
    auto* topGrid = new QGridLayout(top);
    auto* hint = label(controls::Hint, top);
    hint->setWordWrap(true);
    topGrid->addWidget(hint, 0, 0, 1, 2);
    QLabel* nameLabel = label(controls::UserNameLabel, top);
    auto* name = named(new QLineEdit(top), controls::UserName);
    nameLabel->setBuddy(name);
    topGrid->addWidget(nameLabel, 1, 0);
    topGrid->addWidget(name, 1, 1);
    QLabel* companyLabel = label(controls::CompanyNameLabel, top);
    auto* company = named(new QLineEdit(top), controls::CompanyName);
    companyLabel->setBuddy(company);
    topGrid->addWidget(companyLabel, 2, 0);
    topGrid->addWidget(company, 2, 1);
    topGrid->setColumnStretch(1, 1);
    layout->addWidget(top);

    auto* bottom = named(new QGroupBox(this), "fraBottom");
    auto* grid = new QGridLayout(bottom);
    QLabel* folderLabel = label(controls::ProjectFolderLabel, bottom);
    auto* folder = named(new QLineEdit(bottom), controls::ProjectFolder);
    folderLabel->setBuddy(folder);
    auto* change = named(new QPushButton(bottom), "cmdChangeProjectDirectory");
    // Push buttons in a dialog are auto-default otherwise, and Enter in a text field could then
    // press this one.
    change->setAutoDefault(false);
    grid->addWidget(folderLabel, 0, 0);
    grid->addWidget(folder, 0, 1);
    grid->addWidget(change, 0, 2);
    int row = 1;
    for (const auto& [pickLabel, pickList] : controls::kSettingPicks) {
        QLabel* l = label(pickLabel, bottom);
        auto* pick = named(new QComboBox(bottom), pickList);
        pick->setMinimumWidth(280);
        // The list keeps a steady width of at least 280 pixels instead of growing with its longest
        // entry, which could widen the whole dialog.
        pick->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        l->setBuddy(pick);
        grid->addWidget(l, row, 0);
        grid->addWidget(pick, row, 1, 1, 2);
        ++row;
    }
    // The row is fixed, while the pick lists above count up from row 1. Rows 1 to 4 are theirs; a
    // fifth list would land on this check box.
    grid->addWidget(named(new QCheckBox(bottom), "chkHideStartWelcom"), 5, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addWidget(bottom);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = named(new QPushButton(this), "cmdOK");
    auto* cancel = named(new QPushButton(this), "cmdCancel");
    for (QPushButton* button : {ok, cancel}) {
        button->setAutoDefault(false);
        button->setMinimumWidth(90);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    layout->addStretch(1);

    controller_.EditSettings = editSettings;
    controller_.onHide = [this] { done(QDialog::Accepted); };
    // EditSettings and onHide are set beforehand, so the load already sees them. The binder
    // follows the load and so starts from filled state.
    controller_.Form_Load();
    binder_ = new gui::FormBinder(*this, controller_.state);
    binder_->setErrorHandler([](const std::exception& e) {
        rules::prompts().message(e.what(), rules::MsgButtons::OK, rules::MsgIcon::Critical);
    });
    // A long folder shows from its beginning.
    folder->setCursorPosition(0);
    setMinimumWidth(620);
    adjustSize();
}

PreferencesDialog::~PreferencesDialog() {
    // Cleared first, so that nothing during the teardown can call done() on a dialog that is being
    // destroyed.
    controller_.onHide = nullptr;
    delete binder_;   // before the controller whose state it watches
}

// Escape and the window's close button come here. onHide is cleared before the controller's cancel
// runs, because a hide request from it would otherwise end the dialog as accepted; the base class
// then closes it as rejected.
void PreferencesDialog::reject() {
    controller_.onHide = nullptr;
    controller_.cmdCancel_Click();
    QDialog::reject();
}

}  // namespace drev::gui

// The meta-object code of the class (moc), compiled with this file in its batch.
#include "drev/gui/windows/moc_preferences_dialog.cpp"
