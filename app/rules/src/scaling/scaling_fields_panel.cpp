// The fields of the "Scaling" tab: their events, the range check of the recovery and the
// target pH that starts a calculation, the softener's leakages, the check that the
// temperature and recovery hold numbers, the direction in which a dosing chemical may move
// the pH, and the values behind the texts written from the case.
#include "drev/rules/scaling/scaling_fields_panel.h"

#include <cmath>

#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/checks/design_checks.h"
#include "drev/rules/scaling/scaling_tab.h"
#include "drev/rules/settings/program_state.h"
#include "drev/model/model.h"
#include "drev/storage/globals.h"
#include "drev/rules/scaling/scaling_support.h"
#include "drev/rules/form/skip_on_error.h"

namespace drev::rules::form {

namespace {

using namespace scaling_support;
constexpr int kEnter = 13;

}  // namespace

ScalingFieldsPanel::ScalingFieldsPanel(ScalingTab& tab, frmEntry& form) : ScalingTabPanel(tab, form) {}

void ScalingFieldsPanel::routeEvents() {
    form_.onChange(kField, [this](int index) { txtScale_Change(index); });
    form_.onKeyPress(kField, [this](int index, int& key) { txtScale_KeyPress(index, key); });
    form_.onValidate(kField, [this](int index) { return txtScale_LostFocus(index); });
}

void ScalingFieldsPanel::txtScale_Change(int Index) {
    if (fieldIsNumber(ControlId{kField, Index})) DesignChanged(*form_.currentCase());
}

void ScalingFieldsPanel::txtScale_KeyPress(int Index, int& KeyAscii) {
    // Enter checks a numeric target pH, temperature or recovery and calculates; the view
    // then moves on to the next field.
    if (KeyAscii != kEnter) return;
    const bool startsACalculation = Index == scaling_tab::AdjustedPH.index ||
                                    Index == scaling_tab::ScalingTemperature.index ||
                                    Index == scaling_tab::ScalingRecovery.index;
    if (startsACalculation && fieldIsNumber(ControlId{kField, Index})) ValidateScalingInput();
}

bool ScalingFieldsPanel::txtScale_LostFocus(int Index) {
    if (!scalingAllowed()) return true;
    bool keepFocus = false;
    switch (Index) {
    case scaling_tab::AdjustedPH.index: {
        // A text that is no number shows the case's pH again: it would stop every
        // calculation the tab's other fields start, quietly.
        if (!fieldIsNumber(scaling_tab::AdjustedPH)) {
            SkipOnError([&] { showCasePH(); });
            break;
        }
        bool differs = false;
        SkipOnError(
            [&] { differs = pHEntered() != form_.currentCase()->Fed_Adjusted()->pH(); });
        if (differs) SkipOnError([&] { ValidateScalingInput(); });
        break;
    }
    case scaling_tab::ScalingTemperature.index: {
        // A field without a number counts as 0 in the project's unit.
        double temperature = fieldValue(scaling_tab::ScalingTemperature);
        bool accepted = false;
        std::string code;
        SkipOnError([&] { code = CheckFeedTemperature(temperature, temperatureUnit(), accepted); });
        auto showTemperature = [&] {
            SkipOnError([&] {
                setField(scaling_tab::ScalingTemperature, shownIn(scaling_tab::ScalingTemperature, temperature));
            });
        };
        auto copyToSystem = [&] {
            SkipOnError([&] {
                state().setText(configuration_tab::OperatingTemperature,
                                state().text(scaling_tab::ScalingTemperature));
            });
        };
        if (code.empty()) {
            SkipOnError([&] { ValidateScalingInput(); });
            showTemperature();
            copyToSystem();
            SkipOnError([&] { form_.feed().WarnMultiFeedTemperature(temperature, true); });
        } else if (!accepted) {
            // Beyond the limits: corrected, reported, and the field keeps the focus. The
            // corrected temperature is the case's operating temperature, as an accepted one
            // is: the "Configuration" tab and GO take the same figure (the message already
            // told the user, so no second one about several feeds).
            showTemperature();
            copyToSystem();
            SkipOnError([&] { form_.feed().WarnMultiFeedTemperature(temperature, false); });
            SkipOnError([&] { prompts().message(code, MsgButtons::OK, MsgIcon::None, "Wrong Temperature"); });
            SkipOnError([&] { ValidateScalingInput(); });
            keepFocus = true;
        } else {
            showTemperature();
            copyToSystem();
            SkipOnError([&] { form_.feed().WarnMultiFeedTemperature(temperature, false); });
            SkipOnError([&] { ValidateScalingInput(); });
            SkipOnError([&] { prompts().message(code, MsgButtons::OK, MsgIcon::None, "Temperature Warning"); });
        }
        break;
    }
    case scaling_tab::ScalingRecovery.index:
        // A text that is no number shows the case's recovery again, as a target pH's does.
        if (!fieldIsNumber(scaling_tab::ScalingRecovery)) {
            SkipOnError([&] { showCaseRecovery(); });
            break;
        }
        SkipOnError([&] { ValidateScalingInput(); });
        // The scaling recovery is pass 1's recovery, whichever pass the "Configuration"
        // tab shows (a case shown again takes pass 1's recovery as its scaling recovery).
        // A recovery pass 1 refuses (its message said why) gives way to pass 1's, and the
        // tab calculates at it again.
        SkipOnError([&] {
            auto item = form_.currentCase();
            auto passes = item->System()->Passes();
            if (passes->Count() == 0) return;
            if (form_.links().setPassRecovery(1, item->ScalingRecovery())) return;
            item->ScalingRecovery(passes->Item(1)->Recovery());
            showCaseRecovery();
            ValidateScalingInput();
        });
        break;
    default:
        break;
    }
    return !keepFocus;
}

// The case's recovery as the tab shows it (not rounded to one decimal: a calculation
// started next reads the field, and would take the rounded text as a new recovery).
void ScalingFieldsPanel::showCaseRecovery() {
    setField(scaling_tab::ScalingRecovery,
             shownIn(scaling_tab::ScalingRecovery, form_.currentCase()->ScalingRecovery() * 100));
}

// The adjusted pH comes back by its size.
void ScalingFieldsPanel::showCasePH() {
    setField(scaling_tab::AdjustedPH, storage::FormatByMagnitude(form_.currentCase()->Fed_Adjusted()->pH()));
}

void ScalingFieldsPanel::ValidateScalingInput() {
    if (!scalingAllowed()) return;

    // A field without a number stops the check quietly.
    const auto recovery =
        storage::ReadField(kScalingFields, scaling_tab::ScalingRecovery, state().text(scaling_tab::ScalingRecovery));
    if (!recovery.isNumber()) return;
    if (!recovery.accepted()) {
        // At 100 % itself no concentrate would be left to judge.
        prompts().message(recovery.value > 100    ? "Recovery can not be greater than 100%."
                          : recovery.value == 100 ? "Recovery must be below 100%."
                                                  : "Recovery must be greater than 0.");
        showCaseRecovery();
        return;
    }
    const auto pH = storage::ReadField(kScalingFields, scaling_tab::AdjustedPH, state().text(scaling_tab::AdjustedPH));
    if (!pH.isNumber()) return;
    if (!pH.accepted()) {
        prompts().message(pH.value > 14 ? "pH value can not be greater than 14." : "pH value must be greater than 0.");
        showCasePH();
        return;
    }
    const bool dosing = optionSelected(scaling_tab::AdjustedPHOption);
    tab_.calculation().cmdCalScale_Click(dosing ? scaling_tab::DoseToPHButton.index
                                                : scaling_tab::ScaleCalculationButton.index);
}

void ScalingFieldsPanel::ValidateLeakage(int& field, std::string& message) {
    message.clear();
    const auto calcium =
        storage::ReadField(kScalingFields, scaling_tab::CalciumLeakage, state().text(scaling_tab::CalciumLeakage));
    if (!calcium.isNumber()) {
        message = "Enter leakage value for calcium ion.";
        field = scaling_tab::CalciumLeakage.index;
        return;
    }
    if (!calcium.accepted()) {
        prompts().message(
            "Ca leakage value must be greater than zero. A default value (0.1) is used for calculation. ");
        setField(scaling_tab::CalciumLeakage, shownIn(scaling_tab::CalciumLeakage, 0.1));
        return;
    }
    const auto magnesium =
        storage::ReadField(kScalingFields, scaling_tab::MagnesiumLeakage, state().text(scaling_tab::MagnesiumLeakage));
    if (!magnesium.isNumber()) {
        message = "Enter leakage value for magnesium ion.";
        field = scaling_tab::MagnesiumLeakage.index;
        return;
    }
    if (!magnesium.accepted()) {
        prompts().message("Mg leakage value must be a positive value. A default value (0) is used for calculation. ");
        setField(scaling_tab::MagnesiumLeakage, shownIn(scaling_tab::MagnesiumLeakage, 0.0));
        return;
    }
    CheckScalingTempRecovery(field, message);
}

void ScalingFieldsPanel::CheckScalingTempRecovery(int& field, std::string& message) {
    message.clear();
    if (!fieldIsNumber(scaling_tab::ScalingTemperature)) {
        message = "Enter temperature for scaling calculation.";
        field = scaling_tab::ScalingTemperature.index;
    }
    if (!fieldIsNumber(scaling_tab::ScalingRecovery)) {
        message = "Enter recovery for scaling calculation.";
        field = scaling_tab::ScalingRecovery.index;
    }
}

std::string ScalingFieldsPanel::CheckAdjustedPH(double pH, const std::string& dosingChemical) {
    // The acid flag of the chemical: 1 an acid, 0 a caustic; the last matching entry counts.
    int flag = 0;
    if (storage::state().DosingChemList) {
        for (const auto& chemical : *storage::state().DosingChemList) {
            if (!equalsIgnoreCase(chemical->RName(), dosingChemical)) continue;
            auto descriptions = chemical->Descs();
            if (!descriptions || descriptions->Count() < 1) continue;
            // Configuration data, written in no region's style.
            if (const auto value = storage::ReadNumber(descriptions->Item(1), storage::StoredNumberLocale()))
                flag = ToInteger16(*value);
        }
    }
    const double adjusted = storage::RoundHalfEven(pH, 2);
    const double feed = storage::RoundHalfEven(form_.currentCase()->WaterFed()->pH(), 2);
    if (flag == 0 && adjusted < feed)
        return "pH value in adjusted feed cannot be lower than original feed on ascaling with " + dosingChemical + ".";
    if (flag == 1 && adjusted > feed)
        return "pH value in adjusted feed cannot be higher than original feed on ascaling with " + dosingChemical +
               ".";
    return {};
}

double ScalingFieldsPanel::fieldValue(const ControlId& field) const {
    const std::string& text = form_.state.text(field);
    if (showing_ > 0) {
        // Still the text written from the case while the tab is shown: the case's value.
        const auto shown = shownValues_.find(field.index);
        if (shown != shownValues_.end() && shown->second.text == text) return shown->second.value;
    }
    return storage::ReadNumber(text).value_or(0.0);
}

bool ScalingFieldsPanel::ShowsCaseRecovery() const {
    const double held = form_.currentCase()->ScalingRecovery();
    return std::isfinite(held) &&
           form_.state.text(scaling_tab::ScalingRecovery) == shownIn(scaling_tab::ScalingRecovery, held * 100);
}

bool ScalingFieldsPanel::ShowsCasePH() const {
    const double held = form_.currentCase()->Fed_Adjusted()->pH();
    const std::string& text = form_.state.text(scaling_tab::AdjustedPH);
    return std::isfinite(held) && (text == shownIn(scaling_tab::AdjustedPH, held) ||
                                   text == storage::FormatByMagnitude(held) || text == storage::ShowPlainNumber(held));
}

double ScalingFieldsPanel::pHEntered() const {
    if (ShowsCasePH()) return form_.currentCase()->Fed_Adjusted()->pH();
    return fieldValue(scaling_tab::AdjustedPH);
}

double ScalingFieldsPanel::recoveryEntered() const {
    if (ShowsCaseRecovery()) return form_.currentCase()->ScalingRecovery();
    return fieldValue(scaling_tab::ScalingRecovery) / 100;
}

void ScalingFieldsPanel::showField(const ControlId& field, double value, const std::string& text) {
    setField(field, text);
    if (showing_ > 0) shownValues_[field.index] = ShownValue{text, value};
}

void ScalingFieldsPanel::ShowCaseValue(const std::shared_ptr<model::cDREVProjItem>& item, const NamedControl& field,
                                       double value) {
    if (HoldValuesOf(item)) showField(field, value, shownIn(field, value));
}

void ScalingFieldsPanel::RecalculateAsShown(const std::function<void()>& recalculation) {
    ++showing_;
    try {
        recalculation();
    } catch (...) {
        if (--showing_ == 0) shownValues_.clear();
        throw;
    }
    if (--showing_ == 0) shownValues_.clear();
}

}  // namespace drev::rules::form
