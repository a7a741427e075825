#pragma once
// The entry form's window: a modal dialog holding the top area, the tab control with its
// four pages and the menu bar, bound to a frmEntry.
#include <QDialog>

#include "drev/entry/form/entry_form.h"

namespace drev::ui {
class FormBinder;
}

namespace drev::entry_widgets {

class EntryFormDialog : public QDialog {
    Q_OBJECT
public:
    EntryFormDialog(entry::form::frmEntry& form, QWidget* parent = nullptr);
    entry::form::frmEntry& form() { return form_; }
    ui::FormBinder& binder() { return *binder_; }

private:
    entry::form::frmEntry& form_;
    ui::FormBinder* binder_ = nullptr;
};

}  // namespace drev::entry_widgets
