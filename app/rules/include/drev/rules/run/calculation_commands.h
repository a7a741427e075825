#pragma once
// The entry form's calculate command: the two "Perform Calculations" buttons cmdCal(0)
// (raw feed) and cmdCal(1) (the adjusted feed of the "Scaling" tab) with their checks and
// the high-flux question, the menu entry mnuCalRun, and the readiness test that offers
// them. The run itself is drev::rules::CalculateCase (drev/rules/run/calculation_run.h);
// this part hands it the form's feed choice and balance ions and takes the form out of
// the way when it succeeds.
#include <functional>
#include <optional>
#include <string>

#include "drev/rules/form/entry_form.h"
#include "drev/rules/checks/input_checks.h"

namespace drev::rules::form {

// Messages of the calculate command.
inline constexpr const char* kEnterTemperatureText = "Enter operating temperature.";
inline constexpr const char* kEnterTemperatureTitle = "Operating temperature";
inline constexpr const char* kEnterRecoveryText = "Enter recovery for scaling calculation.";
inline constexpr const char* kScalingProblemTitle = "Scaling Problem";
inline constexpr const char* kScalingProblemAdvice =
    "Plesase click Cancel and check you scaling data."
    "If you Click OK, calculation will be done using data from raw feed.";
inline constexpr const char* kScalingErrorTitle = "Error on Scaling Calculation";
inline constexpr const char* kHighFluxTitle = "High flux warning";
inline constexpr const char* kHighFluxText =
    "The average flux from at least one pass substantially exceeds the recommended maximum flux.\r"
    "It is suggested that you verify that your numbers are in the appropriate units.\r\r"
    "Would you like to continue with the calculation";

// The highest average flux of a pass without a given feed pressure that passes without a
// question [gfd] (about 127.3 lmh), and lmh per gfd.
inline constexpr double kHighFluxLimitGfd = 75.0;
inline constexpr double kLmhPerGfd = 1.6977;

class CalculationCommands {
public:
    explicit CalculationCommands(frmEntry& form) : form_(form) {}
    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

    // What the command needs of the windows; each is optional.
    struct Links {
        // The form is busy (hourglass, form disabled) while the run goes on, and ready again.
        std::function<void(bool busy)> busy;
        // The main window grows to at least the entry form's size before the form hides.
        std::function<void()> fitMainWindow;
    };
    Links links;

    // Ready: the current case's system can be calculated (passes, a first stage of the
    // first pass with vessels that hold elements). With CheckName also a project name that
    // is not empty and, trimmed, not "untitled" in any letter case; then the hint
    // lblTitle(7) is hidden. Without CheckName a ready system shows the hint.
    void IsReadyToRun(bool CheckName, bool& Ready);

    // A "Perform Calculations" button: the input check first (Index 1 with the operating
    // temperature and scaling recovery of its fields); both then check that the operating
    // temperature is entered, Index 1 refreshes the scaling calculation of the case (a
    // contradicting dosing pH offers the raw feed instead); both then ask about a high flux
    // and run the calculation.
    void cmdCal_Click(int Index);

    // The operating temperature is entered: the number the "Configuration" tab's field
    // shows (`shown`) is above 0, as a single; else "Enter operating temperature." is shown
    // and false returned. One rule for both buttons and the menu, whichever feed they
    // calculate with and whether the feed is entered ion by ion or as a total (a case at
    // 1E-300 °C shows 0.0, which is none).
    bool OperatingTemperatureEntered(std::optional<double> shown);

    // The high-flux question: Yes (go on) unless a pass whose first stage has no feed
    // pressure given has an average flux above 75 gfd (127.3 lmh) and the user answers No.
    // Once answered No, no further pass is asked about.
    bool ConfirmHighFlux();

    // The calculate command: the case calculated with the feed of CalcButtonIndex and the
    // form's balance ions. On success CalcDone is set, the main window fitted and the form
    // hidden (its showing ends); on failure the form stays as it was, the error shown.
    void mnuCalRun_Click();
    // The menu entry "&Run": the input check, then the calculate command; with the
    // adjusted feed chosen while the current case holds none that this form calculated
    // from what the case holds now (ScalingCalculationPanel::AdjustedFeedCalculated), the
    // scaling calculation of the case's scaling type runs first, as the button's does.
    void mnuCalRun_FromMenu();

private:
    // The input check of the run (with the scaling calculation's own inputs when it comes
    // first): false, its message shown and logged, when the case holds a value no plant
    // can have.
    bool inputAccepted(const ScalingInput* scaling);
    // The number in a text box; empty when it holds none.
    std::optional<double> fieldNumber(const ControlId& field) const;
    // The operating temperature as the "Configuration" tab shows it: its field while its row
    // is shown; else (a feed entered as a total, or one without carbonate, hides the row) the
    // case's temperature of the feed the command calculates with, as the row would show it.
    std::optional<double> operatingTemperatureShown() const;
    // The scaling recovery (a fraction) for cmdCal(1): the "Scaling" tab's field when it
    // holds the current case's values, else the case's own.
    std::optional<double> scalingRecovery() const;
    // The scaling calculation of cmdCal(1): the recovery from its field, then the adjusted
    // feed; false when the click ends here.
    bool refreshScaling(float temperature);
    // The adjusted feed by the case's scaling type (a contradicting dosing pH offers the raw
    // feed instead); false when the command ends here.
    bool calculateAdjustedFeed(float temperature);
    // Runs a command of the form; an error that escapes its steps before the run is told
    // as the run tells one (a fault of the program in the user's words), and logged.
    template <class Command>
    void tellingFaults(Command&& command);

    frmEntry& form_;
};

}  // namespace drev::rules::form
