#pragma once
// The "Configuration" tab's pumps and options: the pump-pressure row of the stage shown
// (the feed pump of a pass, a booster pump between stages, its option "None", "Spec" or
// "Calc"), "Small Commercial System", "PWT dP Calculation", "Change configuration:", the
// menu "Reset System Data" and the element's "Specs".
#include <cstdint>
#include <memory>

#include "drev/rules/configuration/configuration_panel.h"

namespace drev::rules::form {

// Where the pump-pressure row of the stage frame places the pressure field and the
// booster option list, in twips from the frame's left; the unit caption stands 63 twips
// right of the field.
struct PumpRowLayout {
    int fieldLeft = 1350;
    int listLeft = 2760;
};

class PumpAndOptionsPanel : public SystemTabPanel {
public:
    PumpAndOptionsPanel(SystemTab& tab, frmEntry& form);

    // Registers the handlers of the booster option list, chkGuideline, chkPWTdP,
    // chkSysPass, mnuOptSysReset and cmdShwEle.
    void routeEvents();

    // ---- pumps
    // The pump-pressure row for stage s of pass p: a feed pump's pressure, or a later
    // pass's feed pump with its option list.
    void layoutPumpRow(std::int16_t p, std::int16_t s);
    // Choosing the stage's booster pump option ("None", "Spec", "Calc").
    void BoosterPumpOptionChosen();
    // Leaving the feed (boost) pressure of stage s of pass p.
    void feedPressureLeft(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t p, std::int16_t s);
    // Where the pump-pressure row stands after the last stage choice.
    const PumpRowLayout& pumpRow() const { return pumpRow_; }

    // ---- options, reset and the element's specifications
    void chkGuideline_Click();
    void chkPWTdP_Click();
    void chkSysPass_Click();
    void LockSysCfgFrames(bool enable);
    // "To Current System" (0): the system as it was when the case was shown; "To Default
    // System" (1): a one-pass system as a new case has.
    void mnuOptSysReset_Click(int Index);
    void cmdShwEle_Click();
    // A one-pass system built from the defaults as for a new case, in the project's units;
    // none when the defaults cannot be built (the user has been told why).
    std::shared_ptr<model::cDREVSys> BuildDefaultSystem();

private:
    PumpRowLayout pumpRow_;
};

}  // namespace drev::rules::form
