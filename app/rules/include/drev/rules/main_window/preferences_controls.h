#pragma once
// The controls of the user-data window (frmLocalData) by what they are: the one place where
// their control arrays and indexes (kept by the form state) meet their names. Code, tests
// and the window name a control from here.
#include <cstddef>

#include "drev/rules/form/named_control.h"

namespace drev::rules::main_window::preferences_window {

using form::NamedControl;

// ---- the top frame: who uses the program
inline constexpr NamedControl Hint{"lblUData", 0, "lblUData_0"};   // what to enter, and Enter
inline constexpr NamedControl UserNameLabel{"lblUData", 1, "lblUData_1"};
inline constexpr NamedControl UserName{"txtUData", 0, "txtUData_0"};
inline constexpr NamedControl CompanyNameLabel{"lblUData", 2, "lblUData_2"};
inline constexpr NamedControl CompanyName{"txtUData", 1, "txtUData_1"};

// ---- the bottom frame: the settings
inline constexpr NamedControl ProjectFolderLabel{"lblUData", 3, "lblUData_3"};
inline constexpr NamedControl ProjectFolder{"txtUData", 2, "txtUData_2"};   // the default project folder
inline constexpr NamedControl UnitSetLabel{"lblUData", 4, "lblUData_4"};
inline constexpr NamedControl UnitSet{"cboPick", 0, "cboPick_0"};
inline constexpr NamedControl BalanceChemicalLabel{"lblUData", 5, "lblUData_5"};
inline constexpr NamedControl BalanceChemical{"cboPick", 1, "cboPick_1"};
inline constexpr NamedControl ReportLanguageLabel{"lblUData", 6, "lblUData_6"};
inline constexpr NamedControl ReportLanguage{"cboPick", 2, "cboPick_2"};
inline constexpr NamedControl PrinterLabel{"lblUData", 7, "lblUData_7"};
inline constexpr NamedControl Printer{"cboPick", 3, "cboPick_3"};

// The pick lists of the bottom frame with their labels, in the window's order.
struct LabelledPick {
    NamedControl label;
    NamedControl pick;
};
inline constexpr LabelledPick kSettingPicks[] = {
    {UnitSetLabel, UnitSet}, {BalanceChemicalLabel, BalanceChemical}, {ReportLanguageLabel, ReportLanguage}, {PrinterLabel, Printer}};

// The members of each control array of the window, in index order: the window declares
// each array from its first member to its last.
inline constexpr NamedControl Labels[] = {Hint,         UserNameLabel,        CompanyNameLabel,    ProjectFolderLabel,
                                          UnitSetLabel, BalanceChemicalLabel, ReportLanguageLabel, PrinterLabel};
inline constexpr NamedControl TextFields[] = {UserName, CompanyName, ProjectFolder};
inline constexpr NamedControl Picks[] = {UnitSet, BalanceChemical, ReportLanguage, Printer};

// True when the controls are members of one control array whose indexes follow one
// another without a gap, so that its first and last member bound exactly them.
template <std::size_t N>
consteval bool consecutiveMembers(const NamedControl (&members)[N]) {
    for (std::size_t k = 1; k < N; ++k)
        if (members[k].array != members[0].array || members[k].index != members[0].index + static_cast<int>(k))
            return false;
    return true;
}
static_assert(consecutiveMembers(Labels) && consecutiveMembers(TextFields) && consecutiveMembers(Picks));

}  // namespace drev::rules::main_window::preferences_window
