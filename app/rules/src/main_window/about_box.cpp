/*
 * Runs the about window: it declares the controls, fills in the company name on loading, steps the
 * picture through its frames and passes a click on OK to the callback given at construction. The
 * form registers itself as event handler of its own state and withdraws when destroyed.
 */
#include "drev/rules/main_window/about_box.h"

#include "drev/rules/settings/program_state.h"

namespace drev::rules::main_window {

AboutForm::AboutForm(std::function<void()> close) : close_(std::move(close)) {
    using form::ControlKind;
    state.declare("frmAbout", ControlKind::Frame, "About DREV");
    state.declare("Label1", ControlKind::Label, "DREV");
    state.declare("Label2", ControlKind::Label, "Skillfully HandCrafted by");
    state.declare("Label3", ControlKind::Label, "the people from");
    state.declare("Label6", ControlKind::Label, "Membrane Process Engineering");
    state.declare("Label7", ControlKind::Label, "Halvorn Water Technologies");
    state.declare("lblCompany", ControlKind::Label);
    state.declare("lblVersion", ControlKind::Label, "Version 6.0.1");
    state.declare("Picture1", ControlKind::Image);
    state.declare("OK", ControlKind::Button, "OK");
    state.setEvents(this);
}

AboutForm::~AboutForm() { state.setEvents(nullptr); }

void AboutForm::Form_Load() {
    AnimationCell = 2;
    // The qualified rules::state() is the program's state, while plain state holds this form's
    // controls.
    state.setCaption({"lblCompany", -1}, rules::state().CompanyName);
}

void AboutForm::AnimateLogo() {
    // Wraps to 0 after cell kFrames - 1.
    AnimationCell = (AnimationCell + 1) % kFrames;
    // Setting the value also raises a click for the picture, which onClick ignores because it
    // answers to OK alone.
    state.setValue({"Picture1", -1}, AnimationCell);   // the cell the picture shows
}

void AboutForm::OK_Click() {
    if (close_) close_();
}

void AboutForm::onClick(const form::ControlId& id) {
    if (id.name == "OK") OK_Click();
}

}  // namespace drev::rules::main_window
