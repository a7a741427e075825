#pragma once
// The "Scaling" tab's calculation commands (cmdCalScale): the two "GO" buttons (dosing to
// a target pH, dosing to a target concentrate index) and "Scale Calculation", the
// calculations of "No Chemicals Added" and "Ion Exchange Softening", and the concentrate's
// index beside the target index field.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drev/model/model.h"
#include "drev/rules/scaling/scaling_tab_panel.h"

namespace drev::rules::form {

class ScalingCalculationPanel : public ScalingTabPanel {
public:
    ScalingCalculationPanel(ScalingTab& tab, frmEntry& form);

    // Registers the handler of cmdCalScale.
    void routeEvents();

    // The command at Index: DoseToPHButton doses to the target pH of AdjustedPH,
    // DoseToIndexButton to the target concentrate index of TargetIndex, and
    // ScaleCalculationButton calculates for the selected scaling option.
    void cmdCalScale_Click(int Index);
    // The calculation of "No Chemicals Added" and of "Ion Exchange Softening".
    void CalcScalingNoAdjust();
    void CalcScalingSoftened();
    // The scaling calculation of the case with a temperature in temperatureUnit and the
    // form's balance ions; failures only through ErrNum and ErrText. A calculation that
    // succeeds is recorded for the case (AdjustedFeedCalculated).
    void CalcScalingFor(const std::shared_ptr<model::cDREVProjItem>& item, std::int32_t mode, float temperature,
                        double pH, double target, double rmCa, double rmMg, std::int16_t temperatureUnit,
                        std::int32_t& ErrNum, std::string& ErrText, std::int16_t maxRounds, double& tol);
    // "Concentrate LSI:" with the concentrate's LSI, or "Concentrate S&&DSI:" with its
    // S&DSI, beside scaling_tab::TargetIndex, by the index rule of the case.
    void ShowConcentrateIndex(const std::shared_ptr<model::cDREVProjItem>& item);

    // The case holds the adjusted feed that a scaling calculation of this form gave it from
    // the feed waters and scaling choices it holds now. Not so for a case this form has not
    // calculated (opened from a file, added or copied), nor once its feed waters, its
    // scaling type, dosing or balance chemical or its scaling recovery changed, nor after
    // a failed calculation; a switch to another case and back keeps it.
    bool AdjustedFeedCalculated(const std::shared_ptr<model::cDREVProjItem>& item) const;

    // The adjusted feed holds a temperature of its own: one above 0, or 0 when a scaling
    // calculation of the case was made at it (a scaling temperature corrected to the
    // lowest, 0 °C). Otherwise 0 is the adjusted feed's "none" and the blended feed's
    // temperature is shown in its place.
    bool HoldsAdjustedTemperature(const std::shared_ptr<model::cDREVProjItem>& item) const;

    // The message of the tab's last failed calculation of the case (which cleared
    // ScalingFeedOK), while the case holds the feed waters and scaling choices it failed
    // on; empty otherwise. Showing the tab again tells that failure, not an incomplete
    // analysis.
    std::string FailureMet(const std::shared_ptr<model::cDREVProjItem>& item) const;

private:
    // The tab's commands check what the calculation reads as the calculate command does
    // (the feed waters, the temperature and the scaling recovery):
    // true, with the check's message shown, when a value lies outside its range; the
    // refusal ends the command as a failed calculation does (ScalingFeedOK cleared).
    bool inputRefused(double temperature);
    // A failed calculation of the current case, told by `message`: ScalingFeedOK cleared and
    // the message kept for FailureMet.
    void failed(const std::string& message);

    // What an adjusted feed was calculated from, for one case.
    struct AdjustedFeedBasis {
        std::vector<double> numbers;
        std::string dosingChemical;
        bool operator==(const AdjustedFeedBasis&) const = default;
    };
    static AdjustedFeedBasis basisOf(model::cDREVProjItem& item);
    struct CalculatedCase {
        std::weak_ptr<model::cDREVProjItem> item;
        AdjustedFeedBasis basis;
    };
    std::vector<CalculatedCase> calculated_;
    struct FailedCase {
        std::weak_ptr<model::cDREVProjItem> item;
        AdjustedFeedBasis basis;
        std::string message;
    };
    std::optional<FailedCase> failed_;
};

}  // namespace drev::rules::form
