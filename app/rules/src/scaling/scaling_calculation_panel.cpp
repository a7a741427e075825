// The scaling calculation commands of the "Scaling" tab: the two "GO" buttons (dosing to
// a target pH, dosing to a target concentrate index), "Scale Calculation", the
// calculations of "No Chemicals Added" and "Ion Exchange Softening", and the display of
// the concentrate's index.
#include "drev/rules/scaling/scaling_calculation_panel.h"

#include "drev/base/number_text.h"
#include "drev/rules/water_chemistry/feed_scaling.h"
#include "drev/rules/scaling/scaling_commands.h"
#include "drev/rules/diagram/flow_diagram.h"
#include "drev/rules/checks/input_checks.h"
#include "drev/rules/scaling/scaling_tab.h"
#include "drev/rules/settings/fault_words.h"
#include "drev/rules/settings/program_state.h"
#include "drev/model/model.h"
#include "drev/rules/scaling/scaling_support.h"
#include "drev/rules/form/skip_on_error.h"

namespace drev::rules::form {

namespace {

using namespace scaling_support;
constexpr const char* kScalingDataTitle = "Scaling data";
// Every calculation of the tab: at most this many rounds of a dosing search.
constexpr std::int16_t kMaxRounds = 20;
// Tolerance on the concentrate index of a dosing search, and of the other calculations.
constexpr double kTargetTolerance = 0.01;
constexpr double kTolerance = 0.02;

}  // namespace

ScalingCalculationPanel::ScalingCalculationPanel(ScalingTab& tab, frmEntry& form) : ScalingTabPanel(tab, form) {}

// The handler captures this, so the panel must live at least as long as the form can still raise
// the click. Index tells the buttons of the control array apart.
void ScalingCalculationPanel::routeEvents() {
    form_.onClick("cmdCalScale", [this](int index) {
        // An error that escapes the calculation's own reports is told in the user's words.
        try {
            cmdCalScale_Click(index);
        } catch (const std::exception& error) {
            TellFault(TellCalculationFault(error, kScalingFailed),
                      kScalingLogPrefix);
        }
    });
}

// Wraps the free function of the same name with bookkeeping. Both records of the case, success and
// failure, are dropped before the run and a success is entered only afterwards, so a run that
// throws or sets ErrNum leaves the case without one. Callers pass ErrNum as 0. The temperature
// stays in temperatureUnit here; the free function converts it, so 77 °F is calculated as 25 °C.
void ScalingCalculationPanel::CalcScalingFor(const std::shared_ptr<model::cDREVProjItem>& item, std::int32_t mode,
                                             float temperature, double pH, double target, double rmCa, double rmMg,
                                             std::int16_t temperatureUnit, std::int32_t& ErrNum, std::string& ErrText,
                                             std::int16_t maxRounds, double& tol) {
    // A case's record goes with any calculation of it: a failed one may have rebuilt part
    // of its adjusted feed.
    std::erase_if(calculated_, [&](const CalculatedCase& entry) {
        // The records hold the cases weakly, so entries of deleted cases are swept out here too.
        // Removing the case's own entry first keeps the list at no more than one entry per case.
        const auto held = entry.item.lock();
        return !held || held == item;
    });
    if (failed_ && failed_->item.lock() == item) failed_.reset();
    rules::CalcScalingFor(item, mode, temperature, pH, target, rmCa, rmMg, temperatureUnit, ErrNum, ErrText,
                          maxRounds, tol, form_.BalanceCation, form_.BalanceAnion);
    // The basis is taken after the run, so it describes the inputs as the calculation left them.
    if (ErrNum == 0 && item) calculated_.push_back({item, basisOf(*item)});
}

// Flattens the inputs of a calculation into numbers that are compared exactly. An input left out
// of this list can change without making an earlier result or failure count as outdated. The
// recovery, for example, is included, while the temperature typed on the tab is not.
ScalingCalculationPanel::AdjustedFeedBasis ScalingCalculationPanel::basisOf(model::cDREVProjItem& item) {
    AdjustedFeedBasis basis;
    std::vector<double>& n = basis.numbers;
    n = {item.EnterIons() ? 1.0 : 0.0, static_cast<double>(item.ScalingType()), item.ScalingRecovery(),
         static_cast<double>(item.Balance_Chem()->ID()), item.ScalingAcidWater() ? 1.0 : 0.0};
    // The values follow each other without separators, so their order and count matter. Two feeds
    // with two solutes each give 5 + 2 × (3 + 2) = 15 numbers; adding a solute makes the list
    // longer, and the comparison then fails.
    for (const auto& feed : *item.WaterFeeds()) {
        n.push_back(feed->pH());
        n.push_back(feed->Temperature()->Value());
        n.push_back(feed->Feeding_Fraction());
        for (const auto& solute : *feed->Impurities()) n.push_back(solute->Concentration()->Value());
    }
    basis.dosingChemical = item.Dosing_Chem()->RName();
    return basis;
}

// True only if the last calculation of this case succeeded and its inputs are unchanged since.
// Stopping at the first match is enough because CalcScalingFor keeps a single entry per case.
bool ScalingCalculationPanel::AdjustedFeedCalculated(const std::shared_ptr<model::cDREVProjItem>& item) const {
    if (!item) return false;
    for (const CalculatedCase& entry : calculated_)
        if (entry.item.lock() == item) return entry.basis == basisOf(*item);
    return false;
}

// A temperature above 0 counts by itself. A value of 0 or below may be a real reading or one never
// calculated, so it counts only when a current calculation stands behind it.
bool ScalingCalculationPanel::HoldsAdjustedTemperature(const std::shared_ptr<model::cDREVProjItem>& item) const {
    return item && (item->Fed_Adjusted()->Temperature()->Value() > 0 || AdjustedFeedCalculated(item));
}

// Returns true when the input was refused; the user has then been told and the refusal recorded,
// so callers just leave. The recovery is read from the case, not from the field, so callers must
// store the entered recovery first.
bool ScalingCalculationPanel::inputRefused(double temperature) {
    auto item = form_.currentCase();
    const ScalingInput scaling{temperature, item->ScalingRecovery()};
    const std::vector<std::string> lines =
        FindImpossibleScalingInput(form_.CurrentProject, rules::state().CurCase, scaling);
    if (lines.empty()) return false;
    const std::string message = RefusalText(kScalingRefused, lines);
    prompts().message(message);
    failed(message);
    return true;
}

// Remembers the message together with the inputs that led to it. It must run after CalcScalingFor,
// which clears the case's failure record. One failure is held at a time, so a failure of another
// case replaces it.
void ScalingCalculationPanel::failed(const std::string& message) {
    form_.ScalingFeedOK = false;
    auto item = form_.currentCase();
    failed_ = FailedCase{item, basisOf(*item), message};
}

// An empty result means that no recorded failure applies to the present inputs. Editing an input
// hides the message, and setting it back brings it up again as long as no new calculation has
// cleared the record.
std::string ScalingCalculationPanel::FailureMet(const std::shared_ptr<model::cDREVProjItem>& item) const {
    if (!item || !failed_ || failed_->item.lock() != item || failed_->basis != basisOf(*item)) return {};
    return failed_->message;
}

void ScalingCalculationPanel::ShowConcentrateIndex(const std::shared_ptr<model::cDREVProjItem>& item) {
    // One decision drives both the caption and the value, so they cannot name different indices.
    // With a feed TDS of 4000 and a concentrate TDS of 16000 the Stiff & Davis index is shown,
    // since both must be below 10000 for Langelier.
    const bool langelier = UsesLangelierIndex(*item);
    // The doubled ampersand follows the Windows caption convention, where a single one marks an
    // access key.
    state().setCaption(scaling_tab::ConcentrateIndexLabel, langelier ? "Concentrate LSI:" : "Concentrate S&&DSI:");
    auto concentrate = item->Fed_Rejected();
    setField(scaling_tab::TargetIndex,
             shownIn(scaling_tab::TargetIndex, langelier ? concentrate->Lsi() : concentrate->StiffDavis()));
}

void ScalingCalculationPanel::cmdCalScale_Click(int Index) {
    if (!scalingAllowed()) return;
    auto item = form_.currentCase();
    int field = 0;
    std::string message;
    tab_.fields().CheckScalingTempRecovery(field, message);
    if (!message.empty()) {
        reportMissingEntry(field, message);
        return;
    }

    // The button only dispatches on the selected option. With neither option selected nothing is
    // calculated and just the antiscalant note is refreshed.
    if (Index == scaling_tab::ScaleCalculationButton.index) {
        if (optionSelected(scaling_tab::NoChemicalsOption)) {
            CalcScalingNoAdjust();
        } else if (optionSelected(scaling_tab::SofteningOption)) {
            tab_.fields().ValidateLeakage(field, message);
            if (!message.empty()) {
                reportMissingEntry(field, message);
                return;
            }
            CalcScalingSoftened();
        }
        tab_.results().ShowAntiscalantNote();
        return;
    }
    if (Index != scaling_tab::DoseToPHButton.index && Index != scaling_tab::DoseToIndexButton.index) return;

    // Reads the adjusted feed anew at each call, because the calculation may replace that water.
    // Before the run it shows the old pH, afterwards the new one.
    auto showAdjustedPH = [&] {
        const double pH = item->Fed_Adjusted()->pH();
        tab_.fields().showField(scaling_tab::AdjustedPH, pH, shownIn(scaling_tab::AdjustedPH, pH));
    };
    // Both dosing commands start their search at the pH field: it must hold a number.
    auto pHFieldIsNumber = [&] {
        if (fieldIsNumber(scaling_tab::AdjustedPH)) return true;
        prompts().message("Enter pH value for calculation.", MsgButtons::OK, MsgIcon::None, kScalingDataTitle);
        setField(scaling_tab::AdjustedPH, "");
        state().setFocus(scaling_tab::AdjustedPH);
        return false;
    };
    if (Index == scaling_tab::DoseToIndexButton.index) {
        if (!fieldIsNumber(scaling_tab::TargetIndex)) {
            prompts().message(UsesLangelierIndex(*item) ? "Enter LSI value for calculation."
                                                         : "Enter Stiff Davis value for calculation.",
                              MsgButtons::OK, MsgIcon::None, kScalingDataTitle);
            setField(scaling_tab::TargetIndex, "");
            state().setFocus(scaling_tab::TargetIndex);
            return;
        }
        if (!pHFieldIsNumber()) return;
    } else {
        if (!pHFieldIsNumber()) return;
        // An entry of 0 stands for no choice: the field is filled with the case's adjusted pH, and
        // the check below reads the field again and judges that value.
        if (tab_.fields().fieldValue(scaling_tab::AdjustedPH) == 0) showAdjustedPH();
        message = tab_.fields().CheckAdjustedPH(tab_.fields().fieldValue(scaling_tab::AdjustedPH),
                                                item->Dosing_Chem()->RName());
        if (!message.empty()) {
            showAdjustedPH();
            prompts().message(message, MsgButtons::OK, MsgIcon::None, "");
            return;
        }
        form_.diagram().RefreshDiagram();
    }

    const double temperatureField = tab_.fields().fieldValue(scaling_tab::ScalingTemperature);
    const double pH = tab_.fields().pHEntered();
    // Stored before the check because inputRefused takes the recovery from the case.
    item->ScalingRecovery(tab_.fields().recoveryEntered());
    if (inputRefused(temperatureField)) {
        tab_.results().ShowAntiscalantNote();
        return;
    }
    const float temperature = ToSingle(temperatureField);
    std::int32_t errorNumber = 0;
    std::string errorText;
    if (Index == scaling_tab::DoseToIndexButton.index) {
        // The tolerance is passed by reference, so each run gets its own variable instead of the
        // constant.
        double tol = kTargetTolerance;
        const double target = tab_.fields().fieldValue(scaling_tab::TargetIndex);
        // The index to aim for is chosen from the TDS values the case holds before this run. The
        // two zeros are the calcium and magnesium leakages, which only softening supplies.
        CalcScalingFor(item, TargetIndexMode(*item), temperature, pH, target, 0, 0, temperatureUnit(), errorNumber,
                       errorText, kMaxRounds, tol);
    } else {
        double tol = kTolerance;
        CalcScalingFor(item, smDoseToPH, temperature, pH, 0, 0, 0, temperatureUnit(), errorNumber, errorText,
                       kMaxRounds, tol);
    }

    if (errorNumber != 0) {
        failed(reportCalculationError(errorNumber, errorText));
    } else {
        // The pH that the index requires is known only after the search, so the chemical's limits
        // are checked here and not beforehand.
        if (Index == scaling_tab::DoseToIndexButton.index) {
            message = tab_.fields().CheckAdjustedPH(item->Fed_Adjusted()->pH(), item->Dosing_Chem()->RName());
            if (!message.empty()) {
                // The index needs a pH the chemical cannot reach: dose to the target pH instead.
                prompts().message(message, MsgButtons::OK, MsgIcon::None, "");
                // The pH field has not been overwritten yet, so the nested call reads the entry
                // again as its target. It cannot nest further, since this branch belongs to the
                // index button, and it refreshes the results and the note itself.
                cmdCalScale_Click(scaling_tab::DoseToPHButton.index);
                return;
            }
        }
        tab_.results().FillScalingResults(item);
        state().gridChanged(kScalingGrid);
        showAdjustedPH();
        setField(scaling_tab::TargetIndex, shownIn(scaling_tab::TargetIndex, ConcentrateIndex(*item)));
    }
    tab_.results().ShowAntiscalantNote();
}

void ScalingCalculationPanel::CalcScalingNoAdjust() {
    int field = 0;
    std::string message;
    // A return inside a lambda leaves only the lambda, so the flag carries the decision out to the
    // method.
    bool stop = false;
    SkipOnError([&] {
        tab_.fields().CheckScalingTempRecovery(field, message);
        if (!message.empty()) {
            reportMissingEntry(field, message);
            stop = true;
        }
    });
    if (stop) return;

    float temperature = 0;
    std::int32_t errorNumber = 0;
    std::string errorText;
    SkipOnError(
        [&] { form_.currentCase()->ScalingRecovery(tab_.fields().recoveryEntered()); });
    // Not wrapped like its neighbours: an exception from this check travels up to the click
    // handler, which reports it.
    if (inputRefused(tab_.fields().fieldValue(scaling_tab::ScalingTemperature))) return;
    SkipOnError([&] { temperature = ToSingle(tab_.fields().fieldValue(scaling_tab::ScalingTemperature)); });
    SkipOnError([&] { tab_.options().selectOption(scaling_tab::WaterUsedOptions, scaling_tab::OriginalFeedOption); });
    // Set before the calculation because the flag is part of the recorded basis; changing it
    // afterwards would make the fresh result count as outdated.
    SkipOnError([&] { form_.currentCase()->ScalingAcidWater(false); });
    SkipOnError([&] {
        auto item = form_.currentCase();
        double tol = kTolerance;
        // Without chemicals the pH is that of the blended feed, and the pH field plays no part.
        CalcScalingFor(item, smNoChemicals, temperature, item->WaterFed()->pH(), 0, 0, 0, temperatureUnit(),
                       errorNumber, errorText, kMaxRounds, tol);
    });
    if (errorNumber != 0) {
        SkipOnError([&] { form_.ScalingFeedOK = false; });
        SkipOnError([&] { failed(reportCalculationError(errorNumber, errorText)); });
    } else {
        SkipOnError([&] { tab_.results().FillScalingResults(form_.currentCase()); });
        SkipOnError([&] { state().gridChanged(kScalingGrid); });
    }
}

// Follows the same course as CalcScalingNoAdjust, but takes the two leakages as input and switches
// the case to the adjusted feed.
void ScalingCalculationPanel::CalcScalingSoftened() {
    int field = 0;
    std::string message;
    bool stop = false;
    SkipOnError([&] {
        tab_.fields().ValidateLeakage(field, message);
        if (!message.empty()) {
            reportMissingEntry(field, message);
            stop = true;
        }
    });
    if (stop) return;

    double calcium = 0, magnesium = 0;
    float temperature = 0;
    std::int32_t errorNumber = 0;
    std::string errorText;
    SkipOnError([&] { calcium = tab_.fields().fieldValue(scaling_tab::CalciumLeakage); });
    SkipOnError([&] { magnesium = tab_.fields().fieldValue(scaling_tab::MagnesiumLeakage); });
    SkipOnError(
        [&] { form_.currentCase()->ScalingRecovery(tab_.fields().recoveryEntered()); });
    if (inputRefused(tab_.fields().fieldValue(scaling_tab::ScalingTemperature))) return;
    SkipOnError([&] { temperature = ToSingle(tab_.fields().fieldValue(scaling_tab::ScalingTemperature)); });
    SkipOnError([&] { tab_.options().selectOption(scaling_tab::WaterUsedOptions, scaling_tab::AdjustedFeedOption); });
    // As above, the flag has to be in place before the run records its basis.
    SkipOnError([&] { form_.currentCase()->ScalingAcidWater(true); });
    SkipOnError([&] {
        auto item = form_.currentCase();
        double tol = kTolerance;
        // No index is aimed at, so the target is 0; the leakages take the places that the other
        // modes fill with zeros.
        CalcScalingFor(item, smSoftening, temperature, item->WaterFed()->pH(), 0, calcium, magnesium,
                       temperatureUnit(), errorNumber, errorText, kMaxRounds, tol);
    });
    if (errorNumber != 0) {
        SkipOnError([&] { reportCalculationError(errorNumber, errorText); });
    } else {
        SkipOnError([&] { tab_.results().FillScalingResults(form_.currentCase()); });
        SkipOnError([&] { state().gridChanged(kScalingGrid); });
    }
}

}  // namespace drev::rules::form
