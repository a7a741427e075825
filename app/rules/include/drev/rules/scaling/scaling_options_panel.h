#pragma once
// The "Scaling" tab's options (fraScaleType, fraUserAdj, fraMembType): the scaling option
// (optScaleCal) and the tab's layout for it, the dosing chemical (ScalingChemical), the
// water used in the calculation (optScalFeedCal) and the membrane kind (optMembrane); and
// the tab shown for a case, which selects them from what the case holds.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "drev/model/model.h"
#include "drev/rules/form/pick_list_choice.h"
#include "drev/rules/scaling/scaling_tab_panel.h"

namespace drev::rules::form {

class ScalingOptionsPanel : public ScalingTabPanel {
public:
    ScalingOptionsPanel(ScalingTab& tab, frmEntry& form);

    // Registers the handlers of ScalingChemical and of the three option groups.
    void routeEvents();

    void optScaleCal_Click(int Index);
    // The case's dosing chemical: its name and, with it, the identifier the project file
    // keeps (the entry's number when the list gave one, else the dosing list's identifier of
    // the name; 0 for no chemical) and its two ions.
    void SetDosingChemical(const std::string& name, std::int32_t number = 0);
    // Choosing the dosing chemical for scaling (scaling_tab::ScalingChemical).
    void ScalingChemicalChosen(const PickedEntry& entry);
    void optScalFeedCal_Click(int Index);
    void optMembrane_Click(int Index);

    // Fills the tab from the case (note, recovery, temperature, pH), lays it out for the
    // case's scaling option and runs that option's calculation, then selects the dosing
    // chemical, the membrane kind and the water used.
    void LoadScalingTab(const std::shared_ptr<model::cDREVProjItem>& item);
    // The first part of that: the note, recovery, temperature and pH written from the case,
    // after which the fields hold the case's values; no calculation.
    void ShowCaseValues(const std::shared_ptr<model::cDREVProjItem>& item);

    // Shows the controls of a scaling option (0, 1, 2).
    void layoutForOption(int option);
    // Selects the option button at `index` of its group (an index the case may give): the
    // others are cleared first, then the button is set, which runs its click handling when
    // it was not selected. A button the group lacks raises error 9 before any change.
    void selectOption(std::span<const NamedControl> group, int index);
    void selectOption(std::span<const NamedControl> group, const NamedControl& option) {
        selectOption(group, option.index);
    }
};

}  // namespace drev::rules::form
