// Showing the "Scaling" tab for a case, and the antiscalant note above its results.
#include <algorithm>
#include <utility>

#include "drev/base/text.h"
#include "drev/rules/configuration/configuration_controls.h"
#include "drev/rules/scaling/scaling_commands.h"
#include "drev/rules/scaling/scaling_controls.h"
#include "drev/rules/scaling/scaling_tab.h"
#include "drev/model/model.h"
#include "drev/storage/formatting.h"
#include "drev/storage/pick_list.h"
#include "scaling_support.h"

namespace drev::entry::form {

namespace {

// The concentrate tends to scale when its six saturations add up to more than this [%].
constexpr double kSaturationSumLimit = 100.0;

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

void ScalingTab::LoadScalingTab(const std::shared_ptr<model::cDREVProjItem>& item) {
    auto current = form_.currentCase();

    setField(scaling_tab::AntiscalantNote, kAntiscalantNote);
    const double recovery = item->ScalingRecovery() * 100;   // %
    showField(scaling_tab::ScalingRecovery, recovery,
              scaling_support::shownIn(scaling_tab::ScalingRecovery, storage::RoundHalfEven(recovery, 1)));

    // The scaling temperature: the adjusted feed's, else the blended feed's, else the
    // shown feed's; the adjusted feed takes the one shown when it had none.
    auto adjusted = item->Fed_Adjusted();
    const auto showTemperature = [&](double temperature) {
        showField(scaling_tab::ScalingTemperature, temperature,
                  scaling_support::shownIn(scaling_tab::ScalingTemperature, temperature));
    };
    if (adjusted->Temperature()->Value() > 0) {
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
        adjusted->Temperature()->Value(fieldValue(scaling_tab::ScalingTemperature));
    }
    state().setText(configuration_tab::OperatingTemperature, state().text(scaling_tab::ScalingTemperature));

    const double pH = item->ScalingType() == 1 ? adjusted->pH() : item->WaterFed()->pH();
    showField(scaling_tab::AdjustedPH, pH, scaling_support::shownIn(scaling_tab::AdjustedPH, pH));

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
            ShowAntiscalantNote();
            return true;
        };
        switch (option) {
        case 0:
            CheckScalingTempRecovery(field, message);
            if (!missingEntry()) {
                CalcScalingNoAdjust();
                ShowAntiscalantNote();
            }
            break;
        case 2:
            ValidateLeakage(field, message);
            if (!missingEntry()) {
                CalcScalingSoftened();
                ShowAntiscalantNote();
            }
            break;
        default:
            selectOption(scaling_tab::WaterUsedOptions, scaling_tab::AdjustedFeedOption);
            current->ScalingAcidWater(true);
            ShowConcentrateIndex(current);
            if (current->WaterFed()->pH() > 0) cmdCalScale_Click(scaling_tab::DoseToPHButton.index);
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

void ScalingTab::ShowAntiscalantNote() {
    auto item = form_.currentCase();
    auto concentrate = item->Fed_Rejected();
    double saturation = 0;
    auto saturations = concentrate->SaturatedChems();
    for (std::int32_t i = 1, count = saturations->Count(); i <= count; ++i)
        saturation += saturations->Item(i)->Equiv_Conc()->Value();
    const double index = ConcentrateIndex(*item);
    const bool scaling = index > 0 || saturation > kSaturationSumLimit;
    // Hidden, the results grid moves up into the note's place (the view's layout).
    state().setVisible(scaling_tab::AntiscalantNote, scaling);
    state().setVisible(scaling_tab::MessagesLabel, scaling);
}

}  // namespace drev::entry::form
