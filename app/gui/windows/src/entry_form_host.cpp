#include "drev/gui/windows/entry_form_host.h"

#include "drev/rules/case/case_editing.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/main_window/main_window_rules.h"
#include "drev/rules/run/calculation_commands.h"
#include "drev/pages/entry_form_dialog.h"
#include "drev/gui/windows/help_window.h"
#include "drev/ui/window_room.h"

namespace drev::gui {

void GrowToAtLeast(QWidget& window, const QWidget& other) {
    // Outer sizes, frames included, as the user sees the two windows; the two windows have
    // frames of one kind, so that the sizes within them compare as the outer ones do.
    const QSize wanted = window.size().expandedTo(other.size());
    if (wanted == window.size()) return;
    // Grown, the window stays on its screen where the screen has room for it.
    const QPoint place = PlaceWithin(window, wanted, window.frameGeometry().topLeft());
    window.resize(wanted);
    window.move(place);
}

rules::main_window::EntryFormOutcome EntryFormHost::showEntryForm(const std::shared_ptr<model::cDREVProject>& project) {
    rules::form::frmEntry form;
    form.CurrentProject = project;
    // The form's File menu runs the main window's commands; its save question is the main
    // window's (which saves on Yes and answers Cancel when that save did not happen).
    auto& links = form.caseEditing().links;
    links.fileNew = [] {
        if (auto* main = rules::main_window::CurrentMDIDrev()) main->mnuFileNew_Click();
    };
    links.fileOpen = [] {
        if (auto* main = rules::main_window::CurrentMDIDrev()) main->mnuFileOpen_Click();
    };
    links.fileSaveAs = [] {
        if (auto* main = rules::main_window::CurrentMDIDrev()) main->mnuFileSaveAs_Click();
    };
    links.saveCurrentProject = [](const std::shared_ptr<model::cDREVProject>& edited) {
        if (auto* main = rules::main_window::CurrentMDIDrev()) main->SaveCurrentProject(edited);
    };
    links.exitCheck = [] {
        auto* main = rules::main_window::CurrentMDIDrev();
        if (!main) return rules::MsgResult::OK;
        return main->ExitCheck().value_or(rules::MsgResult::OK);
    };
    gui::EntryFormDialog dialog(form, owner_);
    // A finished calculation grows the main window to at least the entry form's size
    // before the form hides, so that the reports open in a window as large as the form.
    form.calculation().links.fitMainWindow = [&dialog, owner = owner_] {
        if (owner) GrowToAtLeast(*owner, dialog);
    };
    // The hourglass while a calculation runs (the main window counts its busy spells).
    form.calculation().links.busy = [](bool busy) {
        if (auto* main = rules::main_window::CurrentMDIDrev()) main->View().setBusy(busy);
    };
    // Help > Contents opens the program's help window over the form: a window of the form,
    // so the form's modality leaves it usable.
    HelpWindow* help = nullptr;
    links.showHelp = [&dialog, &help](const std::string& file) {
        if (!help) help = new HelpWindow(&dialog);
        help->open(file, rules::main_window::HelpCommand::Contents, "");
    };
    dialog.setWindowModality(Qt::ApplicationModal);
    shown_.emplace_back(&dialog);
    dialog.exec();
    shown_.pop_back();
    // A load that failed (its error has been shown) left the form half built.
    return {form.CurrentProject, form.CalcDone, form.FormLoaded};
}

void EntryFormHost::closeEntryForm() {
    if (QDialog* form = shownForm()) form->done(QDialog::Rejected);
}

}  // namespace drev::gui
