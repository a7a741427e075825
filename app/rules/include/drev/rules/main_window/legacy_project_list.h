#pragma once
// frmLstProjects: a small modal window for choosing projects of a legacy project database
// (the previous major version's). It lists the database's projects by name, all of them
// selected at first, and gives the keys of the chosen ones. Nothing in the program opens
// it yet; the rules without widgets.
//
// Controls: lblProj, lstProj (several entries can be selected), chkSelectAll ("Select All
// Projects"), cmdOK, cmdCancel ("Cancel"), StatusBar1 (the database path).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drev/rules/form/form_state.h"
#include "drev/model/types.h"

namespace drev::rules::form {

class frmLstProjects : public FormEvents {
public:
    static constexpr const char* Caption = "List of Projects";

    explicit frmLstProjects(FormState& form);
    ~frmLstProjects() override;

    // Set by whoever opens the window: the legacy database.
    std::string DatabasePath;
    // The keys of the chosen projects joined by ";" in list order; empty after Cancel.
    std::string Result;
    // False once OK or Cancel hid the window.
    bool Visible() const { return visible_; }

    // Loading: the path into the status bar, the projects into the list (when there is
    // at least one), then "Select All Projects" checked, which selects them all. Errors of
    // the database reach the caller.
    void Form_Load();
    // Closing from the window's close control, or by the system, acts as Cancel.
    void QueryUnload();

    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    void onSelectionChanged(std::function<void()> listener) { selectionChanged_ = std::move(listener); }

    void onClick(const ControlId& id) override;

private:
    void selectAll(bool selected);
    void ok();
    void cancel();

    FormState& form_;
    std::shared_ptr<model::TextCollection> entries_;
    std::vector<bool> selected_;
    bool visible_ = true;
    std::function<void()> selectionChanged_;
};

}  // namespace drev::rules::form
