#pragma once
// The "Scaling" tab's fields txtScale (the target pH, temperature, recovery, target index
// and the softener's leakages): their events, the range check of the recovery and the
// target pH that starts a calculation, the leakages, the check that the temperature and
// recovery hold numbers, the direction in which a dosing chemical may move the pH, and the
// values behind the texts written from the case (the other panels read and write the
// fields through fieldValue and showField).
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "drev/rules/scaling/scaling_tab_panel.h"

namespace drev::model {
class cDREVProjItem;
}

namespace drev::rules::form {

class ScalingFieldsPanel : public ScalingTabPanel {
public:
    ScalingFieldsPanel(ScalingTab& tab, frmEntry& form);

    // Registers the handlers of txtScale (change, key press, leaving a field).
    void routeEvents();

    void txtScale_Change(int Index);
    void txtScale_KeyPress(int Index, int& KeyAscii);
    // Leaving a field; false keeps the focus in it.
    bool txtScale_LostFocus(int Index);

    // The range check of the recovery and the target pH; in range, the calculation of the
    // selected option (the target-pH dosing for "User Adjusted pH Values").
    void ValidateScalingInput();
    // The softener's leakages, then the temperature and recovery: message "" when all
    // are in order. A Ca leakage of 0 or less becomes 0.1, a negative Mg leakage 0, each
    // with its own message box (the message returned is then "").
    void ValidateLeakage(int& field, std::string& message);
    // Temperature and recovery fields hold numbers: message "" and field unchanged;
    // otherwise the message and the txtScale index at fault (the recovery when both fail).
    void CheckScalingTempRecovery(int& field, std::string& message);
    // "" when the pH agrees with the dosing chemical: an acid must not raise the blended
    // feed's pH, a caustic (or a chemical not in the list) must not lower it (both pH
    // values rounded to two decimals).
    std::string CheckAdjustedPH(double pH, const std::string& dosingChemical);

    // Showing the tab calculates the case again from what it holds: while `recalculation`
    // runs (the loading and the calculation of the option that the tab switch runs), a
    // field that still shows the text written from the case gives the calculation the
    // case's value itself, not that value rounded for showing.
    void RecalculateAsShown(const std::function<void()>& recalculation);
    // The number in a txtScale field; 0 when it holds none.
    double fieldValue(const ControlId& field) const;
    // The recovery field shows the case's scaling recovery as the tab shows it.
    bool ShowsCaseRecovery() const;
    // The scaling recovery of the recovery field, a fraction: the case's own while the
    // field shows it (a text rounded for showing never replaces the recovery the case
    // shares with pass 1), else the number typed.
    double recoveryEntered() const;
    // The target pH as a calculation takes it: the case's adjusted feed pH while the field
    // shows it (its text rounds it, and a calculation started next would take the rounded
    // text as a new pH, another dose), otherwise the field's number.
    bool ShowsCasePH() const;
    double pHEntered() const;
    // A field written from the case's value (the text shows it rounded); while the tab is
    // shown the value is kept with the text.
    void showField(const ControlId& field, double value, const std::string& text);
    // The fields hold a case's values once the tab was shown for it; another case shown
    // since, or none shown yet, leaves them holding another's (or the form's defaults).
    void LoadedFor(const std::shared_ptr<model::cDREVProjItem>& item) { loadedFor_ = item; }
    bool HoldValuesOf(const std::shared_ptr<model::cDREVProjItem>& item) const {
        return item && loadedFor_.lock() == item;
    }
    // A value the case took on another tab (its scaling recovery in %, its adjusted feed's
    // temperature), shown in its field while the fields hold that case: a calculation reads
    // the field, and the "Configuration" tab shows the temperature field's text.
    void ShowCaseValue(const std::shared_ptr<model::cDREVProjItem>& item, const NamedControl& field, double value);

private:
    // The recovery and the target pH fields show the case's again (a refused entry).
    void showCaseRecovery();
    void showCasePH();

    std::weak_ptr<model::cDREVProjItem> loadedFor_;
    // While the tab is shown: the fields written from the case (by txtScale index), with
    // the values behind their texts.
    struct ShownValue {
        std::string text;
        double value = 0;
    };
    int showing_ = 0;
    std::map<int, ShownValue> shownValues_;
};

}  // namespace drev::rules::form
