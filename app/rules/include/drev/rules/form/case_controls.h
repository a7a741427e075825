#pragma once
// The controls of the entry form's case list and of its "Project Info" tab by what they
// are: the one place where their control arrays and indexes (kept by the form state and
// stored files) meet their names. Code, tests and widgets name a control from here.
#include "drev/rules/form/named_control.h"

namespace drev::rules::form {

// ---- above the tabs
namespace entry_window {
inline constexpr NamedControl CaseList{"cboPick", 0, "cboPick_0"};   // the case shown
}  // namespace entry_window

// ---- the "Project Info" tab: the project's preferences
namespace project_info_tab {
inline constexpr NamedControl UnitSet{"cboPick", 5, "cboPick_5"};
inline constexpr NamedControl BalanceChemical{"cboPick", 2, "cboPick_2"};
// the temperature unit of the project's cases
inline constexpr NamedControl CelsiusOption{"optTempUnit", 0, "optTempUnit_0"};
inline constexpr NamedControl FahrenheitOption{"optTempUnit", 1, "optTempUnit_1"};
}  // namespace project_info_tab

// ---- the project and case text fields txtTitle
namespace entry_window {
inline constexpr NamedControl ProjectName{"txtTitle", 0, "txtTitle_0"};   // the name the project is saved by
}  // namespace entry_window
namespace project_info_tab {
inline constexpr NamedControl ProjectInformation{"txtTitle", 1, "txtTitle_1"};
inline constexpr NamedControl CaseNote{"txtTitle", 2, "txtTitle_2"};   // the design note of the case shown
inline constexpr NamedControl AnalystName{"txtTitle", 3, "txtTitle_3"};
inline constexpr NamedControl CompanyName{"txtTitle", 4, "txtTitle_4"};
}  // namespace project_info_tab

// ---- the captions lblTitle of the top area and of the "Project Info" tab
namespace entry_window {
inline constexpr NamedControl ProjectNameCaption{"lblTitle", 0, "lblTitle_0"};   // "Project Name:"
inline constexpr NamedControl CaseListCaption{"lblTitle", 1, "lblTitle_1"};      // "Case Number:"
inline constexpr NamedControl ProjectNameHint{"lblTitle", 7, "lblTitle_7"};      // a name is needed to run
}  // namespace entry_window
namespace project_info_tab {
inline constexpr NamedControl ProjectInformationCaption{"lblTitle", 2, "lblTitle_2"};
inline constexpr NamedControl CaseNoteCaption{"lblTitle", 3, "lblTitle_3"};
inline constexpr NamedControl AnalystNameCaption{"lblTitle", 4, "lblTitle_4"};
inline constexpr NamedControl BalanceChemicalCaption{"lblTitle", 6, "lblTitle_6"};
inline constexpr NamedControl UnitSetCaption{"lblTitle", 8, "lblTitle_8"};
inline constexpr NamedControl CompanyNameCaption{"lblTitle", 9, "lblTitle_9"};
}  // namespace project_info_tab

// ---- the case buttons cmdCalCase beside the case list
namespace entry_window {
inline constexpr NamedControl AddCaseButton{"cmdCalCase", 0, "cmdCalCase_0"};      // a copy of the case shown
inline constexpr NamedControl RemoveCaseButton{"cmdCalCase", 1, "cmdCalCase_1"};   // removes the case shown
inline constexpr NamedControl UpdateCaseButton{"cmdCalCase", 2, "cmdCalCase_2"};   // the configuration tab's pass count to the case
}  // namespace entry_window

// ---- the status bar panels Status and the "Reset System Data" menu entries mnuOptSysReset
namespace entry_window {
inline constexpr NamedControl UnitSetStatus{"Status", 1, "Status_1"};    // "Unit set used: …"
inline constexpr NamedControl AnalyzerStatus{"Status", 2, "Status_2"};   // the analyst, or the case's result file
inline constexpr NamedControl ResetToCurrentSystem{"mnuOptSysReset", 0, "mnuOptSysReset_0"};   // the system as last saved
inline constexpr NamedControl ResetToDefaultSystem{"mnuOptSysReset", 1, "mnuOptSysReset_1"};
}  // namespace entry_window

}  // namespace drev::rules::form
