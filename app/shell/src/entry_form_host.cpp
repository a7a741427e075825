/*
 * Runs the entry form modally over a project and hands back its project and calculation flag after
 * closing.
 */
#include "entry_form_host.h"

#include "drev/entry/form/entry_form.h"
#include "drev/entry_widgets/entry_form_dialog.h"

namespace drev::program {

entry::shell::EntryFormOutcome EntryFormHost::showEntryForm(const std::shared_ptr<model::cDREVProject>& project) {
    entry::form::frmEntry form;
    form.CurrentProject = project;
    entry_widgets::EntryFormDialog dialog(form, owner_);
    dialog.setWindowModality(Qt::ApplicationModal);
    // The dialog lives in this stack frame, so its entry is removed before the function returns.
    shown_.emplace_back(&dialog);
    dialog.exec();
    shown_.pop_back();
    return {form.CurrentProject, form.CalcDone};
}

void EntryFormHost::closeEntryForm() {
    if (QDialog* form = shownForm()) form->done(QDialog::Rejected);
}

}  // namespace drev::program
