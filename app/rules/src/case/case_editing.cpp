// The entry form's frame: its controls, their design captions and states, and the routing
// of their events.
#include "drev/rules/case/case_editing.h"

#include <string>

#include "drev/base/error.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/settings/program_state.h"
#include "drev/storage/globals.h"
#include "drev/rules/form/form_declaring.h"

namespace drev::rules::form {
namespace {

// Builds the entry form's starting state and connects its events to the handlers that act on them.
// CaseEditing::declare first creates the controls with their design captions, colours and states,
// taking the menu entries from a table, and registers the event handlers last, once the controls
// they name exist. From then on an event travels from the form to a lambda here and on to a rule
// of CaseEditing or of the configuration tab. Two events are prepared on the way: a change of tab,
// which needs the tab shown before, and a choice of temperature unit, which must clear the other
// option. Form_Load later puts the project's own values over the design ones.
struct MenuEntry {
    const char* name;
    // Minus one marks a menu entry that stands alone; 0 and above is its place in a control array.
    // The two mnuOptSysReset entries share one name and differ only in this number, 0 and 1.
    int index;
    const char* caption;
    const char* shortcut;
    // Visible and enabled are independent: mnuOptExport is hidden yet enabled, while mnuCalRun is
    // shown but disabled until txtTitle_KeyPress finds the project ready to run.
    bool visible;
    bool enabled;
};

// The menu bar, in its order: File, Options, Calculation, Help.
constexpr MenuEntry kMenus[] = {
    {"mnuFile", -1, "&File", "", true, true},
    {"mnuFileNew", -1, "&New", "Ctrl+N", true, true},
    {"mnuFileOpen", -1, "&Open", "Ctrl+O", true, true},
    {"mnuFileClose", -1, "&Close", "", true, true},
    {"mnuFileSep1", -1, "-", "", true, true},
    {"mnuFileSave", -1, "&Save", "Ctrl+S", true, true},
    {"mnuFileSaveAs", -1, "Save &As ...", "Ctrl+A", true, true},
    {"mnuFileRemove", -1, "&Remove", "Ctrl+R", false, false},
    {"mnuFileSeparator", -1, "-", "", true, true},
    {"mnuOptCase", -1, "&Case", "", true, true},
    {"mnuFileCaseSave", -1, "Save Current &Case", "", false, false},
    {"mnuOptCaseAdd", -1, "A&dd", "", true, true},
    {"mnuOptCaseDelete", -1, "&Remove", "", true, true},
    {"mnuOptCaseReset", -1, "Reset Case &Number", "", false, true},
    {"mnuOptImport", -1, "&Import", "", false, false},
    {"mnuOptExport", -1, "Ex&port", "", false, true},
    {"mnuFileSep2", -1, "-", "", true, true},
    {"mnuExit", -1, "E&xit", "", true, true},
    {"mnuOptions", -1, "&Options", "", true, true},
    {"mnuOptCaseSep", -1, "-", "", false, true},
    {"mnuFileSaveSys", -1, "Save System Set&up", "", true, true},
    {"mnuOptReset", -1, "&Reset System  Data", "", true, true},
    {"mnuOptSysReset", 0, "To Current System", "", true, true},
    {"mnuOptSysReset", 1, "To Default System", "", true, true},
    {"mnuOptSep2", -1, "-", "", false, true},
    {"mnuCal", -1, "&Calculation", "", true, true},
    {"mnuCalRun", -1, "&Run", "", true, false},
    {"mnuHelp", -1, "&Help", "", true, true},
    {"mnuHelpContent", -1, "Co&ntents", "", true, true},
};

}  // namespace

// A control must be declared before state.at reaches for it, so each design value is set after its
// declaration. Array indexes are part of the contract with the handlers, which switch on them, so
// they can't be renumbered here alone.
void CaseEditing::declare() {
    FormState& state = form_.state;

    // ---- top area: project name, case list, case buttons, system totals
    declareSingle(state, "FraSysData", ControlKind::Frame);
    declareCaptioned(state, "lblTitle", ControlKind::Label,
                     {{0, "Project Name:"},
                      {1, "Case Number:"},
                      {2, "Project Information:"},
                      {3, "Design Note for this Case:"},
                      {4, "Analysis By:"},
                      {6, "Balance Analysis with:"},
                      {7, "To run calculation, you must enter project name in the box above"},
                      {8, "Select a Unit Set:"},
                      {9, "Company Name:"}});
    // txtTitle_Change shows this hint only while the project name is empty or "untitled", and
    // Form_Activate rewords its caption.
    state.at(entry_window::ProjectNameHint).colour = ColourRole::Highlight;
    // The indexes 0 to 4 are those that txtTitle_Change writes: project name, project information,
    // case note, analyst and company.
    state.declareArray("txtTitle", ControlKind::TextBox, 0, 4);
    // The array has no member 1, so it is declared in two parts, 0 alone and then 2 to 14.
    state.declareArray("cboPick", ControlKind::PickList, 0, 0);
    state.declareArray("cboPick", ControlKind::PickList, 2, 14);
    // cmdCalCase_Click switches on these indexes: 0 adds a case, 1 removes one and 2 updates the
    // case's system.
    declareCaptioned(state, "cmdCalCase", ControlKind::Button, {{0, "A&dd"}, {1, "&Remove"}, {2, "&Update"}});
    declareCaptioned(state, "lblSysCfg", ControlKind::Label,
                     {{16, "System Recovery:"}, {17, "System Feed Flow:"}, {18, "System Perm Flow:"}});
    // These three fields show calculated figures, so they are locked against typing and coloured
    // as results. The other members of txtSysCfg are declared further down, without the lock.
    for (int index : {13, 14, 15}) {
        state.declareArray("txtSysCfg", ControlKind::TextBox, index, index);
        state.at("txtSysCfg", index).locked = true;
        state.at("txtSysCfg", index).colour = ColourRole::Calculated;
    }
    // The gap at 6 does no harm: SetFlowUnitCaption goes through the declared members by name, so
    // a label added here gets the flow unit without further code.
    declareMembers(state, "lblFlowUnit", ControlKind::Label, {3, 4, 5, 7});

    // ---- "Project Info" tab
    declareSingle(state, "fraProjPreference", ControlKind::Frame);
    state.at("fraProjPreference").text = "Preferences";
    declareSingle(state, "fraTempUnit", ControlKind::Frame);
    state.at("fraTempUnit").text = "Temperature Unit";
    declareCaptioned(state, "optTempUnit", ControlKind::Option, {{0, "Celsius"}, {1, "Fahrenheit"}});
    // One option of the pair starts chosen, so that the group has a unit before Form_Load sets the
    // project's own through SetTemperatureUnit.
    state.at(project_info_tab::CelsiusOption).value = 1;
    state.declare("chkGuideline", ControlKind::CheckBox, "Small Commercial System");
    state.declare("LabelDatedMessage", ControlKind::Label, "DREV Message will appear here.....");
    state.at("LabelDatedMessage").colour = ColourRole::Highlight;
    // The caption doubles as data: LabelHalvornURL_Click passes this label's text to
    // links.openAddress, so it must remain a plain address.
    state.declare("LabelHalvornURL", ControlKind::Label, kMakerWebAddress);
    declareSingle(state, "lblTDSUnit", ControlKind::Label);

    // ---- the frame: status bar panels, tab control, menu bar
    state.declareArray("Status", ControlKind::Label, 1, 2);
    state.declare("SSTab1", ControlKind::Tabs);
    for (const MenuEntry& entry : kMenus) {
        // An array member is declared as a range of one, so a second entry of the same name adds
        // its own member: mnuOptSysReset gets 0 to 0, then 1 to 1.
        if (entry.index < 0) state.declare(entry.name, ControlKind::Menu);
        else state.declareArray(entry.name, ControlKind::Menu, entry.index, entry.index);
        // The lookup works for both kinds, since a single control is addressed by index -1.
        Control& menu = state.at(entry.name, entry.index);
        menu.text = entry.caption;
        menu.shortcut = entry.shortcut;
        menu.visible = entry.visible;
        menu.enabled = entry.enabled;
    }

    // ---- controls of the tabs that the frame fills, reads or gives tool tips
    declareMembers(state, "txtSysCfg", ControlKind::TextBox,
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 20, 21, 24, 26, 28, 29});
    // This adds to the array begun in the top area with members 16 to 18.
    declareMembers(state, "lblSysCfg", ControlKind::Label, {8, 9, 28});
    declareMembers(state, "lblTempUnit", ControlKind::Label, {3});
    declareMembers(state, "txtFeed", ControlKind::TextBox, {0, 1, 2, 3, 4, 5, 6});
    declareMembers(state, "txtBalance", ControlKind::TextBox, {0, 1, 2});
    declareMembers(state, "txtScale", ControlKind::TextBox, {1, 3});
    declareMembers(state, "optScaleCal", ControlKind::Option, {0, 1, 2});
    declareMembers(state, "OptDegas", ControlKind::Option, {0, 1, 2});
    declareMembers(state, "chkRecircle", ControlKind::CheckBox, {0, 1});
    declareMembers(state, "cmdCal", ControlKind::Button, {0, 1});
    declareMembers(state, "UpDown1", ControlKind::Button, {0, 1, 2});
    for (const char* name : {"chkBlendingPermeate", "chkPWTdP", "chkSysPass", "ChkEnterSolutes"})
        declareSingle(state, name, ControlKind::CheckBox);
    declareSingle(state, "cmdShwEle", ControlKind::Button);
    // The ion grid's window, for its (empty) tool tip.
    declareSingle(state, "TDBGridIons", ControlKind::Frame);

    // ---- events
    form_.onChange("txtTitle", [this](int index) { txtTitle_Change(index); });
    form_.onGotFocus("txtTitle", [this](int index) { txtTitle_GotFocus(index); });
    // The key is passed by reference, so a handler could change it; txtTitle_KeyPress leaves it as
    // it is, and Enter still reaches the window as 13.
    form_.onKeyPress("txtTitle", [this](int index, int& key) { txtTitle_KeyPress(index, key); });
    // The picked entry is ignored because CasePickListClick reads the case number and name from
    // the list's text itself.
    onPick(form_, entry_window::CaseList, PickEffect::Navigation, [this](const PickedEntry&) { CasePickListClick(); });
    onPick(form_, project_info_tab::UnitSet, PickEffect::Units,
           [this](const PickedEntry& entry) { UnitSetChosen(entry); });
    form_.onClick("cmdCalCase", [this](int index) { cmdCalCase_Click(index); });
    form_.onClick("optTempUnit", [this](int index) { optTempUnitChosen(index); });
    form_.onClick("SSTab1", [this](int) {
        // The control already holds the new tab when the click arrives, so the old one comes from
        // shownTab_. Going from tab 0 to tab 2 gives previous 0 and shownTab_ 2. shownTab_ is
        // updated before the rule runs, so a further tab change made within it starts from the
        // right tab.
        const int previous = shownTab_;
        shownTab_ = form_.state.at("SSTab1").value;
        SSTab1_Click(previous);
    });
    // The pick lists, the case list cboPick(0) included, have one handler: the
    // configuration tab's dispatcher, which calls CasePickListClick for the case list.
    form_.onClick("LabelDatedMessage", [this](int) { LabelDatedMessage_Click(); });
    form_.onClick("LabelHalvornURL", [this](int) { LabelHalvornURL_Click(); });

    form_.onClick("mnuFileNew", [this](int) { mnuFileNew_Click(); });
    form_.onClick("mnuFileOpen", [this](int) { mnuFileOpen_Click(); });
    form_.onClick("mnuFileClose", [this](int) { mnuFileClose_Click(); });
    form_.onClick("mnuFileSave", [this](int) { mnuFileSave_Click(); });
    form_.onClick("mnuFileSaveAs", [this](int) { mnuFileSaveAs_Click(); });
    // The Add button ends in the same method, through cmdCalCase_Click, so both ways of adding a
    // case behave alike.
    form_.onClick("mnuOptCaseAdd", [this](int) { mnuOptCaseAdd_Click(); });
    form_.onClick("mnuOptCaseDelete", [this](int) { mnuOptCaseDelete_Click(); });
    form_.onClick("mnuOptCaseReset", [this](int) { mnuOptCaseReset_Click(); });
    form_.onClick("mnuOptImport", [this](int) { mnuOptImport_Click(); });
    form_.onClick("mnuExit", [this](int) { mnuExit_Click(); });
    form_.onClick("mnuHelpContent", [this](int) { mnuHelpContent_Click(); });
    // This command belongs to the configuration tab's rules; the index tells them which entry was
    // clicked, 0 for the current system or 1 for the default.
    form_.onClick("mnuOptSysReset", [this](int index) { form_.system().mnuOptSysReset_Click(index); });
}

void CaseEditing::optTempUnitChosen(int index) {
    // The two options are one group: choosing one clears the other before the rule reads them.
    Control& chosen = form_.state.at("optTempUnit", index);
    // The other option is cleared only if this one is really set, so an event from an option with
    // value 0 leaves its partner alone. With index 1 chosen, option 0 becomes 0; the rule runs in
    // either case.
    if (chosen.value != 0) form_.state.at("optTempUnit", index == 0 ? 1 : 0).value = 0;
    optTempUnit_Click(index);
}

}  // namespace drev::rules::form
