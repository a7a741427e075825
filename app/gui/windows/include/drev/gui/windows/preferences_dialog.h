#pragma once
// The user-data window (frmLocalData) bound to its rules: name, company and project
// folder, and with EditSettings the default unit set, balancing chemical, report language,
// printer and the welcome window's check box.
#include <QDialog>

#include "drev/rules/main_window/preferences.h"

namespace drev::gui {
class FormBinder;
}

namespace drev::gui {

class PreferencesDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreferencesDialog(bool editSettings, QWidget* parent = nullptr);
    ~PreferencesDialog() override;

    rules::main_window::frmLocalData& controller() { return controller_; }

    // Esc and the close control: Cancel (nothing is stored).
    void reject() override;

private:
    rules::main_window::frmLocalData controller_;
    gui::FormBinder* binder_ = nullptr;
};

}  // namespace drev::gui
