#pragma once
// The legacy project list window (frmLstProjects) as a modal Qt dialog: the projects of a
// legacy database with several selectable at once, "Select All Projects", OK and Cancel,
// and the database path in its status bar. It binds to the window's rules
// (drev/rules/main_window/legacy_project_list.h); Esc and the close control act as Cancel.
#include <QDialog>

#include "drev/rules/form/form_state.h"
#include "drev/rules/main_window/legacy_project_list.h"

class QListWidget;

namespace drev::gui {

class FormBinder;

class LegacyProjectListDialog : public QDialog, private rules::form::FormView {
public:
    // Loads the projects of the database (errors of the database reach the caller).
    LegacyProjectListDialog(const std::string& databasePath, QWidget* parent = nullptr);
    ~LegacyProjectListDialog() override;

    // The keys of the chosen projects joined by ";"; empty after Cancel.
    const std::string& chosenKeys() const { return rules_.Result; }
    rules::form::FormState& state() { return state_; }
    QListWidget* projectList() const { return list_; }

    void reject() override;

private:
    void controlChanged(const rules::form::ControlId& id) override;
    void focusRequested(const rules::form::ControlId& id) override;
    void copyList();

    rules::form::FormState state_;
    rules::form::frmLstProjects rules_{state_};
    FormBinder* binder_ = nullptr;
    QListWidget* list_ = nullptr;
    bool copying_ = false;
};

}  // namespace drev::gui
