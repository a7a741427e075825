// The "Scaling" tab's options: the scaling option and the tab's layout for it, the dosing
// chemical, the water used in the calculation and the membrane kind; and showing the tab
// for a case.
#include "drev/rules/scaling/scaling_options_panel.h"

#include <algorithm>
#include <utility>

#include "drev/base/text.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/diagram/flow_diagram.h"
#include "drev/rules/water_chemistry/feed_chemistry.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/rules/scaling/scaling_tab.h"
#include "drev/rules/settings/program_state.h"
#include "drev/model/model.h"
#include "drev/storage/formatting.h"
#include "drev/storage/globals.h"
#include "drev/storage/pick_list.h"
#include "drev/rules/checks/design_checks_support.h"
#include "drev/rules/scaling/scaling_support.h"

namespace drev::rules::form {

namespace {

// A pick list of the form state as the storage helpers see one: choosing an entry runs
// the list's click handling, as the user's choice does; the entry already chosen is not
// chosen again (no change, no click).
class StatePickList : public storage::PickList {
public:
    StatePickList(FormState& state, ControlId id) : state_(state), id_(std::move(id)) {}
    int count() const override { return static_cast<int>(control().items.size()); }
    std::string text(int index) const override { return control().items.at(static_cast<std::size_t>(index)); }
    long itemData(int index) const override { return control().itemData.at(static_cast<std::size_t>(index)); }
    void addItem(const std::string& text, long data, int position) override {
        if (position < 0) {
            state_.addItem(id_, text, data);
            return;
        }
        Control c = control();
        c.items.insert(c.items.begin() + position, text);
        c.itemData.insert(c.itemData.begin() + position, data);
        state_.setItems(id_, c.items, c.itemData);
    }
    void clear() override { state_.clearItems(id_); }
    int listIndex() const override { return control().listIndex; }
    void setListIndex(int index) override {
        if (index != control().listIndex) state_.setListIndex(id_, index);
    }

private:
    const Control& control() const { return state_.at(id_); }
    FormState& state_;
    ControlId id_;
};

}  // namespace

ScalingOptionsPanel::ScalingOptionsPanel(ScalingTab& tab, frmEntry& form) : ScalingTabPanel(tab, form) {}

void ScalingOptionsPanel::routeEvents() {
    onPick(form_, scaling_tab::ScalingChemical, PickEffect::Edit,
           [this](const PickedEntry& entry) { ScalingChemicalChosen(entry); });
    // An option button's click counts when it becomes selected; the others of its group
    // are cleared first.
    auto groupClick = [this](std::span<const NamedControl> group, void (ScalingOptionsPanel::*handler)(int)) {
        return [this, group, handler](int index) {
            if (state().at(ControlId{std::string(group.front().array), index}).value == 0) return;
            for (const NamedControl& other : group)
                if (other.index != index) state().setValue(other, 0);
            (this->*handler)(index);
        };
    };
    form_.onClick("optScaleCal", groupClick(scaling_tab::ScalingOptions, &ScalingOptionsPanel::optScaleCal_Click));
    form_.onClick("optScalFeedCal",
                  groupClick(scaling_tab::WaterUsedOptions, &ScalingOptionsPanel::optScalFeedCal_Click));
    form_.onClick("optMembrane", groupClick(scaling_tab::MembraneOptions, &ScalingOptionsPanel::optMembrane_Click));
}

void ScalingOptionsPanel::optScaleCal_Click(int Index) {
    if (!scalingAllowed()) return;
    auto item = form_.currentCase();
    item->ScalingType(static_cast<std::int16_t>(Index));
    int field = 0;
    std::string message;
    switch (Index) {
    case scaling_tab::SofteningOption.index:
        layoutForOption(2);
        SetDosingChemical("");
        tab_.fields().ValidateLeakage(field, message);
        if (!trim(message).empty()) reportMissingEntry(field, message);
        else tab_.calculation().CalcScalingSoftened();
        tab_.results().ShowAntiscalantNote();
        break;
    case scaling_tab::AdjustedPHOption.index:
        layoutForOption(1);
        if (item->Dosing_Chem()->RName().empty()) SetDosingChemical(state().text(scaling_tab::ScalingChemical));
        selectOption(scaling_tab::WaterUsedOptions, scaling_tab::AdjustedFeedOption);
        item->ScalingAcidWater(true);
        tab_.calculation().ShowConcentrateIndex(item);
        if (item->WaterFed()->pH() > 0) tab_.calculation().cmdCalScale_Click(scaling_tab::DoseToPHButton.index);
        form_.diagram().RefreshDiagram();
        break;
    case scaling_tab::NoChemicalsOption.index:
        layoutForOption(0);
        SetDosingChemical("");
        tab_.fields().CheckScalingTempRecovery(field, message);
        if (!trim(message).empty()) reportMissingEntry(field, message);
        else tab_.calculation().CalcScalingNoAdjust();
        tab_.results().ShowAntiscalantNote();
        form_.diagram().RefreshDiagram();
        break;
    default:
        break;
    }
}

void ScalingOptionsPanel::SetDosingChemical(const std::string& name, std::int32_t number) {
    auto chemical = form_.currentCase()->Dosing_Chem();
    chemical->RName(name);
    if (trim(name).empty()) {
        chemical->ID(0);
        return;
    }
    chemical->ID(number >= 1 ? number : rules::detail::drevMain().GetDescID(storage::state().DosingChemList, name));
    GetChemicalIons(chemical, form_.DosingCation, form_.DosingAnion);
}

void ScalingOptionsPanel::optScalFeedCal_Click(int Index) {
    form_.currentCase()->ScalingAcidWater(Index == scaling_tab::AdjustedFeedOption.index);
}

void ScalingOptionsPanel::optMembrane_Click(int Index) {
    form_.currentCase()->ScalingMembrane(static_cast<std::int16_t>(Index));
}

// Choosing the dosing chemical for scaling: with dosing to a target, a chemical that cannot
// move the pH that way puts the adjusted pH back to the raw feed's (the user is told why);
// the scaling is calculated again.
void ScalingOptionsPanel::ScalingChemicalChosen(const PickedEntry& chosen) {
    const std::string& name = chosen.name;
    auto item = form_.currentCase();
    auto chemical = item->Dosing_Chem();
    auto setChemical = [&] { SetDosingChemical(name, chosen.number); };
    auto showAdjustedPH = [&] {
        item->Fed_Adjusted()->pH(item->WaterFed()->pH());
        form_.state.setText(scaling_tab::AdjustedPH, storage::ShowPlainNumber(item->Fed_Adjusted()->pH()));
    };
    if (item->ScalingType() != 1) {
        if (!equalsIgnoreCase(name, chemical->RName())) setChemical();
        showAdjustedPH();
        return;
    }
    const std::string disagreement = tab_.fields().CheckAdjustedPH(item->Fed_Adjusted()->pH(), name);
    if (disagreement.empty()) {
        setChemical();
    } else {
        // The adjusted pH goes back to the raw feed's; the user is told why.
        showAdjustedPH();
        chemical->RName(name);
        prompts().message(disagreement + "\r\n\r\n" + kAdjustedPHResetText);
    }
    tab_.calculation().cmdCalScale_Click(scaling_tab::DoseToPHButton.index);
}


void ScalingOptionsPanel::layoutForOption(int option) {
    FormState& s = state();
    const bool dosing = option == 1, softening = option == 2;
    s.setVisible(scaling_tab::DosingFrame, dosing);
    if (dosing) {
        for (const NamedControl& control :
             {scaling_tab::DosingChemicalLabel, scaling_tab::TargetPHLabel, scaling_tab::ConcentrateIndexLabel,
              scaling_tab::ScalingChemical, scaling_tab::AdjustedPH, scaling_tab::TargetIndex,
              scaling_tab::DoseToPHButton, scaling_tab::DoseToIndexButton})
            s.setVisible(control, true);
    }
    for (const NamedControl& softener :
         {scaling_tab::MagnesiumLeakageLabel, scaling_tab::CalciumLeakageLabel, scaling_tab::CalciumLeakageUnit,
          scaling_tab::MagnesiumLeakageUnit, scaling_tab::MagnesiumLeakage, scaling_tab::CalciumLeakage})
        s.setVisible(softener, softening);
    s.setVisible(scaling_tab::ScaleCalculationButton, !dosing);
}

void ScalingOptionsPanel::selectOption(std::span<const NamedControl> group, int index) {
    const ControlId chosen{std::string(group.front().array), index};
    state().at(chosen);   // a button the group lacks raises error 9 before any change
    for (const NamedControl& other : group)
        if (other.index != index) state().setValue(other, 0);
    state().setValue(chosen, 1);
}

void ScalingOptionsPanel::ShowCaseValues(const std::shared_ptr<model::cDREVProjItem>& item) {
    auto current = form_.currentCase();

    setField(scaling_tab::AntiscalantNote, kAntiscalantNote);
    tab_.fields().LoadedFor(item);
    // Shown as the case holds it: a recovery typed with two decimals rounded to one here was
    // read back rounded by the next calculate command.
    const double recovery = item->ScalingRecovery() * 100;   // %
    tab_.fields().showField(scaling_tab::ScalingRecovery, recovery,
                            scaling_support::shownIn(scaling_tab::ScalingRecovery, recovery));

    // The scaling temperature: the adjusted feed's, else the blended feed's, else the
    // shown feed's; the adjusted feed takes the one shown when it had none.
    auto adjusted = item->Fed_Adjusted();
    const auto showTemperature = [&](double temperature) {
        tab_.fields().showField(scaling_tab::ScalingTemperature, temperature,
                  scaling_support::shownIn(scaling_tab::ScalingTemperature, temperature));
    };
    if (tab_.calculation().HoldsAdjustedTemperature(item)) {
        showTemperature(adjusted->Temperature()->Value());
    } else {
        const double blended = item->WaterFed()->Temperature()->Value();
        if (blended > 0) {
            showTemperature(blended);
        } else {
            // The feed tab shows the first feed until one is chosen.
            const int shown = std::max(form_.CurrentFeedNum, 1);
            showTemperature(current->WaterFeeds()->Item(shown)->Temperature()->Value());
        }
        adjusted->Temperature()->Value(tab_.fields().fieldValue(scaling_tab::ScalingTemperature));
    }
    state().setText(configuration_tab::OperatingTemperature, state().text(scaling_tab::ScalingTemperature));

    const double pH = item->ScalingType() == 1 ? adjusted->pH() : item->WaterFed()->pH();
    tab_.fields().showField(scaling_tab::AdjustedPH, pH, scaling_support::shownIn(scaling_tab::AdjustedPH, pH));
}

void ScalingOptionsPanel::LoadScalingTab(const std::shared_ptr<model::cDREVProjItem>& item) {
    auto current = form_.currentCase();
    ShowCaseValues(item);

    const int option = item->ScalingType() == 1 || item->ScalingType() == 2 ? item->ScalingType() : 0;
    if (!optionSelected(scaling_tab::ScalingOptions[option])) {
        // Its click handling lays the tab out and calculates.
        selectOption(scaling_tab::ScalingOptions, option);
    } else {
        layoutForOption(option);
        int field = 0;
        std::string message;
        auto missingEntry = [&] {
            if (trim(message).empty()) return false;
            reportMissingEntry(field, message);
            tab_.results().ShowAntiscalantNote();
            return true;
        };
        switch (option) {
        case 0:
            tab_.fields().CheckScalingTempRecovery(field, message);
            if (!missingEntry()) {
                tab_.calculation().CalcScalingNoAdjust();
                tab_.results().ShowAntiscalantNote();
            }
            break;
        case 2:
            tab_.fields().ValidateLeakage(field, message);
            if (!missingEntry()) {
                tab_.calculation().CalcScalingSoftened();
                tab_.results().ShowAntiscalantNote();
            }
            break;
        default:
            selectOption(scaling_tab::WaterUsedOptions, scaling_tab::AdjustedFeedOption);
            current->ScalingAcidWater(true);
            tab_.calculation().ShowConcentrateIndex(current);
            if (current->WaterFed()->pH() > 0) tab_.calculation().cmdCalScale_Click(scaling_tab::DoseToPHButton.index);
            break;
        }
    }

    // What the calculation left in the case: dosing chemical, membrane, water used.
    StatePickList dosingChemicals(state(), scaling_tab::ScalingChemical);
    const std::string chemical = item->Dosing_Chem()->RName();
    if (chemical.empty()) {
        if (dosingChemicals.count() > 0) dosingChemicals.setListIndex(0);
    } else {
        storage::SelectComboItemByIndex(dosingChemicals, 0, chemical);
    }
    selectOption(scaling_tab::MembraneOptions, item->ScalingMembrane());
    selectOption(scaling_tab::WaterUsedOptions,
                 item->ScalingAcidWater() ? scaling_tab::AdjustedFeedOption : scaling_tab::OriginalFeedOption);
}

}  // namespace drev::rules::form
