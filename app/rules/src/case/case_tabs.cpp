// Switching the entry form's tabs: which calculate command each tab offers, which feed
// the next calculation uses, and the checks of the "Scaling" tab before it calculates.
#include <string>

#include "drev/rules/form/entry_form_support.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/configuration/configuration_tab_support.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/case/case_editing.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/rules/scaling/scaling_tab.h"

namespace drev::rules::form {
namespace {

constexpr const char* kIncompleteAnalysisText = "A complete feed water analysis is required for scaling calculation.";
constexpr const char* kNoIonText = "No water ion is entered. Scaling calculation can not be completed.";
constexpr const char* kNoBicarbonateText = "No Bicarbonate.  Scaling calculation can not be completed.";

bool usable(const Control& control) { return control.visible && control.enabled; }

// The blend's bicarbonate; a blend without that solute has none.
double bicarbonateOf(model::cWater& water) {
    const std::int16_t position = water.fdSoluteIndex("HCO3");
    return position < 1 ? 0.0 : water.Impurities()->Item(position)->Concentration()->Value();
}

}  // namespace

void CaseEditing::offerCalculateButton(const NamedControl& button) {
    FormState& state = form_.state;
    const bool adjusted = button == configuration_tab::CalculateWithAdjustedFeed;
    state.setVisible(adjusted ? configuration_tab::CalculateWithRawFeed : configuration_tab::CalculateWithAdjustedFeed,
                     false);
    state.setVisible(button, true);
    state.setEnabled(button, true);
}

void CaseEditing::offerRunOnConfiguration(bool ready) {
    FormState& state = form_.state;
    const ControlId runMenu{"mnuCalRun", -1};
    // Offers one of the two calculate buttons and sets the mode that goes with it.
    auto offer = [&](const NamedControl& button) {
        offerCalculateButton(button);
        form_.CalcButtonIndex =
            button == configuration_tab::CalculateWithAdjustedFeed ? detail::kAdjustedFeed : detail::kRawFeed;
    };
    if (ready) {
        state.setEnabled(runMenu, true);
        const bool rawFeed = !form_.ScalingFeedOK || !form_.currentCase()->EnterIons();
        if (form_.ScalingShown) offer(configuration_tab::CalculateWithAdjustedFeed);
        else if (rawFeed) offer(configuration_tab::CalculateWithRawFeed);
        else offer(configuration_tab::CalculateWithAdjustedFeed);
    } else {
        state.setEnabled(runMenu, false);
        for (const NamedControl& button : configuration_tab::CalculateButtons) state.setVisible(button, false);
    }
}

void CaseEditing::OfferRunAfterDesignChange() {
    if (form_.state.at("SSTab1").value != TabConfiguration) return;
    bool ready = false;
    form_.links().isReadyToRun(true, ready);
    offerRunOnConfiguration(ready);
}

void CaseEditing::SSTab1_Click(int /*PreviousTab*/) {
    FormState& state = form_.state;
    // A tab shows the case: the "Scaling" tab calculates again from what the case holds,
    // the "Configuration" tab writes its operating temperature, neither a change of design.
    const KeptDesigns designs(form_.CurrentProject);
    state.setVisible(ControlId{"mnuOptSep2", -1}, false);
    state.setVisible(entry_window::UpdateCaseButton, false);
    bool ready = false;
    form_.links().isReadyToRun(true, ready);
    auto item = form_.currentCase();
    const ControlId runMenu{"mnuCalRun", -1};

    auto showFeedTab = [&] { state.setValue(ControlId{"SSTab1", -1}, TabFeed); };
    auto refuse = [&](const std::string& text) {
        showFeedTab();
        prompts().message(text, MsgButtons::OK, MsgIcon::None, storage::state().AppTitle);
    };

    switch (state.at("SSTab1").value) {
        case TabConfiguration: {
            offerRunOnConfiguration(ready);
            // The operating-temperature row; the rows below it close up when it is hidden.
            const bool temperatureRow = form_.ScalingFeedOK && item->EnterIons();
            for (const ControlId& id : {configuration_tab::OperatingTemperatureCaption.id(),
                                        configuration_tab::OperatingTemperature.id(),
                                        configuration_tab::OperatingTemperatureUnit.id()})
                state.setVisible(id, temperatureRow);
            if (temperatureRow) {
                // The "Scaling" tab's temperature once that tab was shown for this case; its
                // field holds another case's while it was shown only for that one.
                std::string temperature;
                if (form_.ScalingShown && form_.scaling().fields().HoldValuesOf(item)) {
                    temperature = state.text(scaling_tab::ScalingTemperature);
                } else if (form_.scaling().calculation().HoldsAdjustedTemperature(item)) {
                    temperature = systab::shownIn(fldTemperature, item->Fed_Adjusted()->Temperature()->Value());
                } else {
                    const double blend = item->WaterFed()->Temperature()->Value();
                    temperature = systab::shownIn(fldTemperature, blend);
                    item->Fed_Adjusted()->Temperature()->Value(blend);
                }
                state.setText(configuration_tab::OperatingTemperature, temperature);
            }
            if (usable(state.at(configuration_tab::PredefinedSystem))) state.setFocus(configuration_tab::PredefinedSystem);
            else if (usable(state.at(configuration_tab::PassList))) state.setFocus(configuration_tab::PassList);
            break;
        }
        case TabScaling: {
            form_.CalcButtonIndex = detail::kAdjustedFeed;
            if (!form_.ScalingFeedOK || !item->EnterIons()) {
                // After a failed calculation of the case as it stands, the failure it met.
                const std::string met = item->EnterIons() ? form_.scaling().calculation().FailureMet(item) : "";
                refuse(met.empty() ? std::string(kIncompleteAnalysisText) : met);
                return;
            }
            auto feeds = item->WaterFeeds();
            if (feeds->Count() == 0) {
                refuse(kNoIonText);
                return;
            }
            for (const auto& feed : *feeds) feed->CalBalancedConc(model::CalBase::IonicConc, form_.BalanceCation, form_.BalanceAnion);
            item->CalWaterMixture();
            auto blend = item->WaterFed();
            blend->CalBalancedConc(model::CalBase::IonicConc, form_.BalanceCation, form_.BalanceAnion);
            if (bicarbonateOf(*blend) <= 0) {
                refuse(kNoBicarbonateText);
                return;
            }
            form_.scaling().ShowConcentrateIndex(item);
            // The tab calculates the case again from the values it holds, not from the
            // fields that show them rounded.
            form_.scaling().RecalculateAsShown([&] {
                form_.scaling().LoadScalingTab(item);
                if (state.at(scaling_tab::NoChemicalsOption).value != 0)
                    form_.scaling().optScaleCal_Click(scaling_tab::NoChemicalsOption.index);
                else if (state.at(scaling_tab::AdjustedPHOption).value != 0)
                    form_.scaling().cmdCalScale_Click(scaling_tab::DoseToPHButton.index);
                else if (state.at(scaling_tab::SofteningOption).value != 0)
                    form_.scaling().optScaleCal_Click(scaling_tab::SofteningOption.index);
            });
            bool handedOver = false;
            if (!form_.ScalingFeedOK) {
                // The calculation failed: the next visit calculates again, from the "Feed" tab.
                form_.ScalingFeedOK = true;
                showFeedTab();
                handedOver = true;
            } else if (ready) {
                state.setEnabled(runMenu, true);
            }
            form_.scaling().FillScalingResults(item);
            form_.ScalingShown = true;
            if (!handedOver) state.setFocus(scaling_tab::ScalingRecovery);
            break;
        }
        case TabFeed: {
            form_.CalcButtonIndex = detail::kRawFeed;
            if (item->WaterFeeds()->Count() > 1) state.setVisible(ControlId{"mnuOptSep2", -1}, true);
            if (ready) state.setEnabled(runMenu, true);
            if (usable(state.at(feed_tab::WaterType))) state.setFocus(feed_tab::WaterType);
            else state.setFocus(feed_tab::EnterSolutesBox);
            break;
        }
        case TabProjectInfo: {
            state.setEnabled(runMenu, false);
            if (state.at(project_info_tab::ProjectInformation).visible && form_.FormLoaded)
                state.setFocus(project_info_tab::ProjectInformation);
            break;
        }
        default: break;
    }
}

}  // namespace drev::rules::form
