#pragma once
// The "Configuration" tab's side feed of a later pass: the dosing chemical (its pick list)
// with the adjusted pH, and the degasification of the pass's feed (the options
// "No Degasification", "Pct Carbon Removal", "CO2 Pressure (atm)" and their value).
#include <string>

#include "drev/rules/configuration/configuration_panel.h"
#include "drev/rules/form/pick_list_choice.h"

namespace drev::rules::form {

class SideFeedPanel : public SystemTabPanel {
public:
    SideFeedPanel(SystemTab& tab, frmEntry& form);

    // Registers the handlers of the dosing chemical's pick list and of OptDegas.
    void routeEvents();

    // Choosing the dosing chemical before a later pass ("DEGASIFIER" or "None" included).
    void SideFeedChemicalChosen(const PickedEntry& entry);
    void OptDegas_Click(int Index);
    void ShowDegasControls(bool show);
    // Leaving a field of the side feed (the adjusted pH, the degasification value); the
    // operating temperature and the blend flow go to their own rules.
    bool sideFeedFieldLeft(int index);

private:
    void selectOption(const std::string& name, int index, int count);
};

}  // namespace drev::rules::form
