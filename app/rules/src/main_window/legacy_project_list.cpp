// The rules of the legacy project list window.
#include "drev/rules/main_window/legacy_project_list.h"

#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/storage/drev_main.h"

namespace drev::rules::form {

namespace {

const ControlId kList{"lstProj"};
const ControlId kSelectAll{"chkSelectAll"};

// The fields of a project entry: key, name, information and analyst, split at NUL.
std::vector<std::string> fieldsOf(const std::string& entry) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t stop = entry.find('\0', start);
        // The last field has no NUL after it and is added before the loop ends. The result
        // therefore has at least one field, and empty fields keep their place.
        fields.push_back(entry.substr(start, stop == std::string::npos ? std::string::npos : stop - start));
        if (stop == std::string::npos) break;
        start = stop + 1;
    }
    return fields;
}

}  // namespace

frmLstProjects::frmLstProjects(FormState& form) : form_(form) {
    form_.declare("lblProj", ControlKind::Label, "Select project(s) in the list below to transfer:");
    form_.declare("lstProj", ControlKind::PickList);
    form_.declare("chkSelectAll", ControlKind::CheckBox, "Select All Projects");
    form_.declare("cmdOK", ControlKind::Button, "OK");
    form_.declare("cmdCancel", ControlKind::Button, "Cancel");
    form_.declare("StatusBar1", ControlKind::Label);
    form_.setEvents(this);
}

// The form is held by reference and not owned, so it must not keep a pointer to rules that are
// gone.
frmLstProjects::~frmLstProjects() { form_.setEvents(nullptr); }

void frmLstProjects::Form_Load() {
    form_.setCaption({"StatusBar1"}, DatabasePath);
    entries_ = storage::cDREVMain().GetProjectLst(DatabasePath);
    if (entries_->Count() > 0) {
        std::vector<std::string> names;
        for (const std::string& entry : *entries_) {
            const auto fields = fieldsOf(entry);
            // An entry without a name still gives an empty item, so the names stay one per entry
            // and in the same order.
            names.push_back(fields.size() > 1 ? fields[1] : std::string());
        }
        form_.setItems(kList, std::move(names));
        selected_.assign(form_.at(kList).items.size(), false);
    }
    // A click on this box leads to selectAll, which sizes selected_ from the list's items, so the
    // items have to be in place before the box is ticked.
    form_.setValue(kSelectAll, 1);
}

bool frmLstProjects::Selected(int index) const {
    // An index out of range reads as not selected, whereas SetSelected raises an error for it.
    return index >= 0 && static_cast<std::size_t>(index) < selected_.size() && selected_[static_cast<std::size_t>(index)];
}

void frmLstProjects::SetSelected(int index, bool selected) {
    if (index < 0 || static_cast<std::size_t>(index) >= selected_.size())
        raise(380, "Invalid property value: entry " + std::to_string(index) + " of lstProj.", "frmLstProjects");
    selected_[static_cast<std::size_t>(index)] = selected;
}

void frmLstProjects::selectAll(bool selected) {
    // The flags are sized anew from the current items, and a listener, if one is set, is told only
    // when they are complete.
    selected_.assign(form_.at(kList).items.size(), selected);
    if (selectionChanged_) selectionChanged_();
}

void frmLstProjects::ok() {
    // Each chosen name gives the key of the first entry of that name.
    std::string keys;
    const auto& items = form_.at(kList).items;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (!Selected(static_cast<int>(k)) || !entries_) continue;
        for (const std::string& entry : *entries_) {
            const auto fields = fieldsOf(entry);
            if (fields.size() > 1 && trim(fields[1]) == trim(items[k])) {
                // The separator goes between keys only: 3 and 8 give "3;8". With nothing chosen
                // Result ends up empty, just as after cancel.
                keys += (keys.empty() ? "" : ";") + fields[0];
                break;
            }
        }
    }
    Result = keys;
    visible_ = false;
}

void frmLstProjects::cancel() {
    Result.clear();
    visible_ = false;
}

void frmLstProjects::QueryUnload() { cancel(); }

void frmLstProjects::onClick(const ControlId& id) {
    // The value 1 selects the whole list; another value clears it, including entries chosen one by
    // one.
    if (id == kSelectAll) selectAll(form_.at(kSelectAll).value == 1);
    else if (id.name == "cmdOK") ok();
    else if (id.name == "cmdCancel") cancel();
}

}  // namespace drev::rules::form
