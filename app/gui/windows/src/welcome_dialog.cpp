/*
 * Builds the welcome window's widgets and leaves their behaviour to the rules' controller. The
 * constructor gives the widgets their object names, loads the form, puts the read-me text in place
 * and then creates the binder on the controller's state. Esc and the close control both reach
 * closedByUser, which hands over to the rules at most once. When the rules hide the form, onHide
 * ends the dialog as accepted.
 */
#include "welcome_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "drev/rules/settings/program_state.h"
#include "drev/ui/form_binder.h"

namespace drev::gui {

namespace {

QPushButton* button(const char* name, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    // Qt makes push buttons in a dialog auto-default, so Enter would press whichever had the
    // focus. Switched off, Enter stays with cmdOK, the default set below.
    b->setAutoDefault(false);
    b->setMinimumHeight(32);
    return b;
}

}  // namespace

WelcomeDialog::WelcomeDialog(rules::main_window::MDIDrev& mainWindow, rules::main_window::ProgramLauncher& launcher, QWidget* parent)
    : QDialog(parent), controller_(mainWindow, launcher) {
    setObjectName("frmWelcome");
    setWindowTitle("Welcome!");
    auto* layout = new QVBoxLayout(this);

    // The read-me text: shown as it is, never typed into.
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("Text1");
    text_->setReadOnly(true);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setMinimumSize(560, 260);
    layout->addWidget(text_, 1);

    auto* choices = new QHBoxLayout;
    for (const char* name : {"btnCreateNew", "btnOpenExisting", "btnImportExisting"}) choices->addWidget(button(name, this));
    layout->addLayout(choices);

    auto* bottom = new QHBoxLayout;
    auto* check = new QCheckBox(this);
    check->setObjectName("chkStartWelcom");
    bottom->addWidget(check, 1);
    QPushButton* ok = button("cmdOK", this);
    ok->setDefault(true);
    ok->setMinimumWidth(90);
    bottom->addWidget(ok);
    layout->addLayout(bottom);

    controller_.onHide = [this] { done(QDialog::Accepted); };
    controller_.Form_Load();
    QString readMe = QString::fromStdString(controller_.state.text("Text1"));
    readMe.replace("\r\n", "\n");
    text_->setPlainText(readMe.trimmed());
    binder_ = new gui::FormBinder(*this, controller_.state);
    binder_->setErrorHandler([](const std::exception& e) {
        rules::prompts().message(e.what(), rules::MsgButtons::OK, rules::MsgIcon::Critical);
    });
    resize(std::max(760, sizeHint().width()), 460);
}

WelcomeDialog::~WelcomeDialog() {
    // The callback captures this dialog, so it is cleared before anything is torn down.
    controller_.onHide = nullptr;
    delete binder_;   // before the controller whose state it watches
}

void WelcomeDialog::closedByUser() {
    // closing_ is raised before the rules run and stays up, so closing again during their work
    // does not start it twice.
    if (closing_ || controller_.Hidden) return;
    closing_ = true;
    int cancel = 0;
    controller_.Form_QueryUnload(cancel, rules::main_window::kWelcomeClosedByUser);
}

void WelcomeDialog::reject() { closedByUser(); }

void WelcomeDialog::closeEvent(QCloseEvent* event) {
    closedByUser();
    event->accept();
}

}  // namespace drev::gui

// The meta-object code of the class (moc), compiled with this file in its batch.
#include "moc_welcome_dialog.cpp"
