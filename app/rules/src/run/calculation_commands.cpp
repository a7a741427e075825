// The entry form's calculate command: the checks of the Calculate buttons, the high-flux
// question, the run and the hand-over to the main window.
#include "drev/rules/run/calculation_commands.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/case/case_editing.h"
#include "drev/rules/configuration/configuration_tab_support.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/settings/fault_words.h"
#include "drev/rules/settings/prompts.h"
#include "drev/rules/water_chemistry/feed_scaling.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/rules/scaling/scaling_tab.h"
#include "drev/rules/settings/program_state.h"
#include "drev/base/error.h"
#include "drev/rules/run/calculation_run.h"
#include "drev/rules/checks/input_checks.h"
#include "drev/model/model.h"
#include "drev/storage/numbers.h"
#include "drev/rules/form/form_declaring.h"

namespace drev::rules::form {
namespace {

constexpr const char* kButtonCaption = "Perform Calculations";
// CalcButtonIndex when the user accepts the raw feed after a scaling problem.
constexpr int kRawFeedAfterScalingProblem = 2;
// The scaling calculation of the buttons: its iteration limit and tolerance.
constexpr std::int16_t kScalingRounds = 20;
constexpr double kScalingTolerance = 0.02;
// Softener leakages when their fields hold no number [mg/L].
constexpr double kDefaultCalciumLeakage = 0.1;
constexpr double kDefaultMagnesiumLeakage = 0.0;

}  // namespace

void CalculationCommands::declare() {
    FormState& state = form_.state;
    declareMembers(state, "cmdCal", ControlKind::Button, {0, 1});
    for (const NamedControl& button : configuration_tab::CalculateButtons) state.at(button).text = kButtonCaption;
    // The fields the buttons read, owned by the "Configuration" and "Scaling" tabs.
    declareMembers(state, "txtSysCfg", ControlKind::TextBox, {24});
    declareMembers(state, "txtScale", ControlKind::TextBox, {3, 5, 6});
    declareMembers(state, "lblTitle", ControlKind::Label, {7});

    form_.onClick("cmdCal", [this](int index) { tellingFaults([&] { cmdCal_Click(index); }); });
    form_.onClick("mnuCalRun", [this](int) { tellingFaults([&] { mnuCalRun_FromMenu(); }); });
}

// An error that escapes the command's steps before the run (the run tells its own) is told
// as the run tells one.
template <class Command>
void CalculationCommands::tellingFaults(Command&& command) {
    try {
        command();
    } catch (const std::exception& error) {
        const std::int32_t number = form_.currentCase()->ItemNum();
        TellFault(NamingTheCase(TellCalculationFault(error, "Case " + std::to_string(number) +
                                                                " could not be calculated: DREV failed before the calculation"),
                                number),
                  kCalculationLogPrefix);
    }
}

// A field read as every tab reads it.
std::optional<double> CalculationCommands::fieldNumber(const ControlId& field) const {
    return storage::ReadNumber(form_.state.text(field));
}

std::optional<double> CalculationCommands::operatingTemperatureShown() const {
    if (form_.state.at(configuration_tab::OperatingTemperature).visible)
        return fieldNumber(configuration_tab::OperatingTemperature);
    auto item = form_.currentCase();
    const auto water = form_.CalcButtonIndex == kAdjustedFeedSource ? item->Fed_Adjusted() : item->WaterFed();
    return storage::ReadNumber(systab::shownIn(fldTemperature, water->Temperature()->Value()));
}

void CalculationCommands::IsReadyToRun(bool CheckName, bool& Ready) {
    Ready = false;
    auto passes = form_.currentCase()->System()->Passes();
    if (passes->Count() >= 1) {
        auto stages = passes->Item(1)->Stages();
        if (stages->Count() >= 1) {
            auto stage = stages->Item(1);
            Ready = stage->Num_PVs() >= 1 && stage->PressureVessels()->PV()->Num_Elements() >= 1;
        }
    }
    const ControlId hint = entry_window::ProjectNameHint;
    if (!Ready) return;
    if (!CheckName) {
        form_.state.setVisible(hint, true);
        return;
    }
    // A name of blanks is no name: the report files would carry the case number alone.
    const std::string name = trim(form_.CurrentProject->Proj_Name());
    Ready = !name.empty() && !equalsIgnoreCase(name, "untitled");
    if (Ready) form_.state.setVisible(hint, false);
}

bool CalculationCommands::inputAccepted(const ScalingInput* scaling) {
    try {
        CheckCalculationInput(form_.CurrentProject, rules::state().CurCase, scaling);
    } catch (const Error& refusal) {
        ReportCalculationError(refusal.Description);
        return false;
    }
    return true;
}

bool CalculationCommands::OperatingTemperatureEntered(std::optional<double> shown) {
    // As the scaling calculation takes it, a single: below the least single is 0.
    if (shown && *shown > 0 && static_cast<float>(std::min(*shown, 1.0)) > 0) return true;
    prompts().message(kEnterTemperatureText, MsgButtons::OK, MsgIcon::None, kEnterTemperatureTitle);
    return false;
}

void CalculationCommands::cmdCal_Click(int Index) {
    form_.CalcButtonIndex = Index;
    // Values that no plant can have end the click before the scaling calculation and the
    // flux question work on them, as they end the run; with the adjusted feed, the
    // temperature and recovery of its scaling calculation too.
    const std::optional<double> temperature = operatingTemperatureShown();
    ScalingInput scaling;
    if (Index == 1) {
        if (temperature && *temperature > 0) scaling.temperature = temperature;   // else asked for below
        scaling.recovery = scalingRecovery();
    }
    if (!inputAccepted(Index == 1 ? &scaling : nullptr)) return;
    // Whichever feed the button calculates with, ion by ion or as a total.
    if (!OperatingTemperatureEntered(temperature)) return;
    if (Index == 1 && !refreshScaling(ToSingle(*temperature))) return;
    if (!ConfirmHighFlux()) return;
    mnuCalRun_Click();
}

// The scaling recovery the "Scaling" tab shows for the current case, a fraction: its field
// once the tab was shown for the case (the case's own while the field shows it), else the
// case's own (the field then holds another case's or the form's default).
std::optional<double> CalculationCommands::scalingRecovery() const {
    auto item = form_.currentCase();
    const auto& fields = form_.scaling().fields();
    if (!fields.HoldValuesOf(item) || fields.ShowsCaseRecovery()) return item->ScalingRecovery();
    if (const std::optional<double> percent = fieldNumber(scaling_tab::ScalingRecovery)) return *percent / 100;
    return std::nullopt;
}

bool CalculationCommands::refreshScaling(float temperature) {
    const std::optional<double> recovery = scalingRecovery();
    if (!recovery) {
        prompts().message(kEnterRecoveryText, MsgButtons::OK, MsgIcon::None, kScalingErrorTitle);
        return false;
    }
    form_.currentCase()->ScalingRecovery(*recovery);
    return calculateAdjustedFeed(temperature);
}

bool CalculationCommands::calculateAdjustedFeed(float temperature) {
    auto item = form_.currentCase();
    // From the feed waters the case holds now, blended as the "Scaling" tab blends them
    // before it calculates: an edit on the "Feed" tab changes the feed waters, not the blend.
    if (item->EnterIons() && item->WaterFeeds()->Count() > 0) {
        for (const auto& feed : *item->WaterFeeds())
            feed->CalBalancedConc(model::CalBase::IonicConc, form_.BalanceCation, form_.BalanceAnion);
        item->CalWaterMixture();
        item->WaterFed()->CalBalancedConc(model::CalBase::IonicConc, form_.BalanceCation, form_.BalanceAnion);
    }
    const std::int16_t temperatureUnit = form_.CurrentProject->Temperature_Unit();
    std::int32_t errorNumber = 0;
    std::string errorText;
    double tolerance = kScalingTolerance;
    ScalingTab& scaling = form_.scaling();
    switch (item->ScalingType()) {
        case 1: {
            auto adjusted = item->Fed_Adjusted();
            const std::string problem = scaling.CheckAdjustedPH(adjusted->pH(), item->Dosing_Chem()->RName());
            if (!problem.empty()) {
                const MsgResult answer = prompts().message(problem + "\r\n\r\n" + kScalingProblemAdvice,
                                                           MsgButtons::OKCancel, MsgIcon::None, kScalingProblemTitle);
                if (answer == MsgResult::Cancel) return false;
                form_.CalcButtonIndex = kRawFeedAfterScalingProblem;
                return true;
            }
            scaling.CalcScalingFor(item, smDoseToPH, ToSingle(adjusted->Temperature()->Value()), adjusted->pH(), 0,
                                   0, 0, temperatureUnit, errorNumber, errorText, kScalingRounds, tolerance);
            break;
        }
        case 2: {
            const double calcium = fieldNumber(scaling_tab::CalciumLeakage).value_or(kDefaultCalciumLeakage);
            const double magnesium = fieldNumber(scaling_tab::MagnesiumLeakage).value_or(kDefaultMagnesiumLeakage);
            item->ScalingAcidWater(true);
            scaling.CalcScalingFor(item, smSoftening, temperature, item->WaterFed()->pH(), 0, calcium, magnesium,
                                   temperatureUnit, errorNumber, errorText, kScalingRounds, tolerance);
            break;
        }
        default:
            item->ScalingAcidWater(false);
            scaling.CalcScalingFor(item, smNoChemicals, temperature, item->WaterFed()->pH(), 0, 0, 0, temperatureUnit,
                                   errorNumber, errorText, kScalingRounds, tolerance);
            break;
    }
    if (errorNumber != 0) {
        const ToldFault fault = NamingTheCase(TellCalculationFault(errorNumber, errorText, kScalingFailed), item->ItemNum());
        prompts().message(fault.message, MsgButtons::OK, MsgIcon::None, kScalingErrorTitle);
        if (fault.ofTheProgram) LogFault(fault, kCalculationLogPrefix);
        return false;
    }
    return true;
}

void CalculationCommands::mnuCalRun_FromMenu() {
    // The adjusted feed chosen: the current case's own adjusted feed is calculated first
    // unless this form's last scaling calculation of that case gave it from the feed and
    // scaling choices the case holds now. Whatever the "Scaling" tab showed for another
    // case, a case opened from a file (which keeps only the adjusted feed's pH and
    // temperature), added, copied or edited since holds none; it is calculated at the
    // case's scaling recovery and the operating temperature shown, as the button does.
    auto item = form_.currentCase();
    const bool adjustedFirst = form_.CalcButtonIndex == kAdjustedFeedSource &&
                               !form_.scaling().calculation().AdjustedFeedCalculated(item);
    const std::optional<double> shown = operatingTemperatureShown();
    const double temperature = shown.value_or(0.0);
    ScalingInput scaling;
    if (adjustedFirst) {
        if (temperature > 0) scaling.temperature = temperature;
        scaling.recovery = item->ScalingRecovery();
    }
    // The same check as the run's, before the scaling calculation works on the values.
    if (!inputAccepted(adjustedFirst ? &scaling : nullptr)) return;
    // The buttons' rule, whichever feed the run calculates with.
    if (!OperatingTemperatureEntered(temperature)) return;
    if (adjustedFirst && !calculateAdjustedFeed(ToSingle(temperature))) return;
    mnuCalRun_Click();
}

bool CalculationCommands::ConfirmHighFlux() {
    const std::int32_t unitSet = form_.CurrentProject->Unit()->ID();
    bool goOn = true;
    for (const auto& pass : *form_.currentCase()->System()->Passes()) {
        double gfd = 0.0;
        if (unitSet == 1 || unitSet == 2) gfd = pass->Ave_Flux()->Value();
        else if (unitSet == 3 || unitSet == 4) gfd = pass->Ave_Flux()->Value() / kLmhPerGfd;
        if (gfd > kHighFluxLimitGfd && goOn && pass->Stages()->Item(1)->feed_stream()->Pressure()->Value() == 0) {
            goOn = prompts().message(kHighFluxText, MsgButtons::YesNo, MsgIcon::Question, kHighFluxTitle, 2) ==
                   MsgResult::Yes;
        }
    }
    return goOn;
}

void CalculationCommands::mnuCalRun_Click() {
    CalculationRequest request;
    request.project = form_.CurrentProject;
    request.caseNumber = rules::state().CurCase;
    request.feedSource = form_.CalcButtonIndex;
    request.ions = {form_.BalanceCation, form_.BalanceAnion};
    request.busy = links.busy;
    if (!CalculateCase(request)) return;
    form_.CalcDone = true;
    if (links.fitMainWindow) links.fitMainWindow();
    // The form hides: its modal showing ends and the main window shows the reports.
    if (const auto& hide = form_.caseEditing().links.unload) hide();
}

}  // namespace drev::rules::form
