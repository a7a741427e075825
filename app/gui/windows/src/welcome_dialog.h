#pragma once
// The welcome window (frmWelcome) bound to its rules: the read-me text, New, Open, the
// converter, OK and the check box that turns the window off.
#include <QDialog>

#include "drev/rules/main_window/welcome.h"

class QPlainTextEdit;

namespace drev::gui {
class FormBinder;
}

namespace drev::gui {

class WelcomeDialog : public QDialog {
    Q_OBJECT
public:
    WelcomeDialog(rules::main_window::MDIDrev& mainWindow, rules::main_window::ProgramLauncher& launcher, QWidget* parent = nullptr);
    ~WelcomeDialog() override;

    rules::main_window::frmWelcome& controller() { return controller_; }
    QPlainTextEdit& text() { return *text_; }

    // Esc: the window is closed by the user, as with its close control.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void closedByUser();

    rules::main_window::frmWelcome controller_;
    gui::FormBinder* binder_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    bool closing_ = false;
};

}  // namespace drev::gui
