#pragma once
// The entry form's window: a modal dialog holding the menu bar, the top area (project
// name, case pick list, case buttons, system totals), the tab control with its four pages
// and the status bar, bound to a frmEntry. Showing it loads the form on its project;
// closing it with the close control or Esc asks the form's save check.
#include <QDialog>

#include "drev/rules/form/entry_form.h"

class QCloseEvent;
class QShowEvent;

namespace drev::gui {
class FormBinder;
}

namespace drev::gui {

class EntryFormDialog : public QDialog {
    Q_OBJECT
public:
    EntryFormDialog(rules::form::frmEntry& form, QWidget* parent = nullptr);
    // The form may outlive its window: its links to the window end with it.
    ~EntryFormDialog() override;
    rules::form::frmEntry& form() { return form_; }
    gui::FormBinder& binder() { return *binder_; }

    // Esc closes the window as its close control does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Runs a rule of the form; an error becomes a message box.
    template <class F> void guarded(F&& rule);
    // The window made wider, as far as its screen has room, when a page no longer fits its
    // width (beside its up-and-down scroll bar, where it has one): pages scroll sideways
    // only on a screen too narrow for them.
    void widenForPages();

    bool widening_ = false;   // a widening is due once the pages' layouts have settled

    rules::form::frmEntry& form_;
    gui::FormBinder* binder_ = nullptr;
    bool loaded_ = false;
    bool unloading_ = false;   // the form closes itself: no save check
    bool framed_ = false;      // the window manager's frame has come and the window was kept on screen with it
};

}  // namespace drev::gui
