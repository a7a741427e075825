#include "drev/rules/form/entry_form.h"

#include "drev/base/error.h"
#include "drev/rules/settings/program_state.h"

namespace drev::rules::form {

std::shared_ptr<model::cDREVProjItem> frmEntry::currentCase() const {
    if (!CurrentProject) raise(err::ObjectNotSet, "The entry form has no project.", "frmEntry");
    return CurrentProject->Proj_Cases()->Item(rules::state().CurCase);
}

void frmEntry::onChange(const std::string& control, std::function<void(int)> handler) { change_[control] = std::move(handler); }
void frmEntry::onClick(const std::string& control, std::function<void(int)> handler) { click_[control] = std::move(handler); }
void frmEntry::onClick(const ControlId& control, std::function<void()> handler) {
    memberClick_[control] = std::move(handler);
}
void frmEntry::onValidate(const std::string& control, std::function<bool(int)> handler) { validate_[control] = std::move(handler); }
void frmEntry::onKeyPress(const std::string& control, std::function<void(int, int&)> handler) { keyPress_[control] = std::move(handler); }
void frmEntry::onGotFocus(const std::string& control, std::function<void(int)> handler) { gotFocus_[control] = std::move(handler); }

void frmEntry::onChange(const ControlId& id) {
    // A text the program writes into the focused field (another case shown, a value
    // calculated) is what the field shows from now on: leaving it without typing writes
    // nothing, where it would apply the new text, rounded for showing, to the case.
    if (shown_ && shown_->id == id && !state.userTyping()) shown_->text = state.at(id).text;
    if (auto h = change_.find(id.name); h != change_.end()) h->second(id.index);
}
void frmEntry::onClick(const ControlId& id) {
    if (auto own = memberClick_.find(id); own != memberClick_.end()) {
        own->second();
        return;
    }
    if (auto h = click_.find(id.name); h != click_.end()) h->second(id.index);
}
bool frmEntry::onValidate(const ControlId& id) {
    // A text box left as it was shown writes nothing: its text may be the case's value
    // rounded for showing, and nothing was typed over it.
    const bool untouched = LeftAsShown(id);
    if (shown_ && shown_->id == id) shown_.reset();
    if (untouched) return true;
    bool leave = true;
    if (auto h = validate_.find(id.name); h != validate_.end()) leave = h->second(id.index);
    // A field whose check keeps the focus is checked again however it is left next.
    if (!leave) refused_ = id;
    else if (refused_ && *refused_ == id) refused_.reset();
    return leave;
}
void frmEntry::onKeyPress(const ControlId& id, int& keyAscii) {
    if (auto h = keyPress_.find(id.name); h != keyPress_.end()) h->second(id.index, keyAscii);
}
void frmEntry::onGotFocus(const ControlId& id) {
    shown_.reset();
    if (state.has(id) && state.at(id).kind == ControlKind::TextBox && !(refused_ && *refused_ == id))
        shown_ = Shown{id, state.at(id).text};
    if (auto h = gotFocus_.find(id.name); h != gotFocus_.end()) h->second(id.index);
}

bool frmEntry::LeftAsShown(const ControlId& id) const {
    return shown_ && shown_->id == id && state.has(id) && state.at(id).text == shown_->text;
}

void frmEntry::ShownAsApplied(const ControlId& id) {
    if (state.has(id)) shown_ = Shown{id, state.at(id).text};
}

}  // namespace drev::rules::form
