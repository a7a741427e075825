#pragma once
// frmLocalData, the user-data window: the user's name, the company's name and the default
// project folder; with EditSettings also the default unit set, balancing chemical, report
// language, the program printer and whether the welcome window opens at start. OK checks
// and stores each value in turn (the program's globals and the settings under "Main");
// a failing check stops there with its message and leaves the window open.
//
// Controls: the fields, pick lists and labels of preferences_controls.h;
// chkHideStartWelcom; the buttons cmdOK, cmdCancel, cmdChangeProjectDirectory; the frames
// fraTop and fraBottom.
#include <functional>
#include <string>

#include "drev/rules/form/form_state.h"
#include "drev/rules/main_window/preferences_controls.h"

namespace drev::rules::main_window {

class frmLocalData : public form::FormEvents {
public:
    frmLocalData();
    ~frmLocalData() override;
    frmLocalData(const frmLocalData&) = delete;
    frmLocalData& operator=(const frmLocalData&) = delete;

    // Set by the caller before the window loads: the full window (true) or only the top
    // frame with an OK button.
    bool EditSettings = false;
    form::FormState state;
    // The window hides (OK after every check passed, or Cancel); the caller's modal
    // showing ends.
    std::function<void()> onHide;
    bool Hidden = false;

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdChangeProjectDirectory_Click();
    // Leaving the folder field: an existing folder enables OK; a missing one may be created.
    void txtUData_LostFocus(int index);
    // Enter (13) anywhere in the window runs OK.
    void Form_KeyPress(int& keyAscii);

    // The languages of the report library, one entry each ("EN - English"), into a pick list.
    void LoadReportLanguages(const form::ControlId& list);
    // Selects the entry of a language code, "EN - English" when no entry begins with it.
    void SelectReportLanguage(const form::ControlId& list, const std::string& code);

    // FormEvents
    void onClick(const form::ControlId& id) override;
    bool onValidate(const form::ControlId& id) override;
    void onKeyPress(const form::ControlId& id, int& keyAscii) override;

private:
    void hide();
    // A folder check's message with the focus back in the folder field.
    void folderMessage(const std::string& text);
    // Shows a text in a pick list: selects the entry equal to it (any letter case);
    // nothing is selected when no entry is.
    void showInList(const form::ControlId& list, const std::string& text);
};

}  // namespace drev::rules::main_window
