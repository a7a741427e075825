#pragma once
// cDREVFeed: the scaling chemistry of a case's feed. It gives a water its Langelier
// saturation index (LSI), splits boron into boric acid and borate, and runs the scaling
// calculation of a case: the raw (blended) feed, the adjusted feed after dosing or
// softening, and the concentrate at the scaling recovery, with their LSI, Stiff & Davis
// index (S&DSI) and saturation of the sparingly soluble salts, and the dose of the dosing
// chemical. The class holds no data; any instance serves.
//
// Error outputs (a number and a text, by reference) are only ever set, never cleared: a
// caller that wants to know whether one call failed clears them first.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/types.h"

namespace drev::rules {

// What the scaling calculation does with the adjusted feed.
enum ScalingMode : std::int32_t {
    smNoChemicals = 0,     // the adjusted feed keeps the raw feed's pH
    smDoseToPH = 1,        // dose the dosing chemical to a given feed pH
    smDoseToLSI = 2,       // dose until the concentrate's LSI reaches a target
    smSoftening = 3,       // ion-exchange softening with given Ca and Mg leakage
    smDoseToSDSI = 4,      // dose until the concentrate's S&DSI reaches a target
};

// The numbers and texts that the scaling calculation reports.
namespace scaling_errors {
inline constexpr std::int32_t NoBicarbonate = 102;
inline constexpr const char* NoBicarbonateText = "No Bicarbonate";
inline constexpr const char* NegativeBicarbonateText = "Negative Bicarbonate";
inline constexpr std::int32_t RecoveryBeyondLimit = 103;
inline constexpr const char* RecoveryBeyondLimitText = "Recovery value beyond 100%.";
// The same number for a concentrate that would hold more dissolved solids than water can
// (10^6 mg/L): "The concentrate at this recovery would hold N mg/L of dissolved solids (the
// feed's concentrated F times), more than water can hold. Lower the recovery."
std::string ConcentrateBeyondWaterText(double concentrateTds, double factor);
inline constexpr std::int32_t NotConverged = 104;
// "Reject LSI does not converge after " & rounds & " rounds of LSI calculation."
std::string LsiNotConvergedText(std::int32_t rounds);
// "Reject Stiff Davis does not converge after " & rounds & " rounds of Stiff Davis calculation."
std::string StiffDavisNotConvergedText(std::int32_t rounds);
inline constexpr std::int32_t NegativeIonStrength = 105;
inline constexpr const char* NegativeIonStrengthText =
    "Error in calculation of adjusted ionic strength - the Ion Strength becomes a negative value.";
}  // namespace scaling_errors

class cDREVFeed {
public:
    // Share of the water's boron present as neutral boric acid at the pH:
    //   pH ≤ 7: 1, nothing else done;
    //   otherwise f = 1 / (1 + 10^(pH − pKa)), pKa of boric acid at the water's temperature
    //   and ionic strength, read before the water is charge-balanced on sCat / sAnion
    //   (which leaves it balanced for the caller); f kept within 0 … 1.
    double BoronNeutralFraction(double pH, const std::string& sCat, const std::string& sAnion,
                                const std::shared_ptr<model::cWater>& water);

    // The scaling state of the case at its scaling recovery.
    //   mode       ScalingMode; any other value only splits the adjusted feed's boron
    //   T          scaling temperature [°C]
    //   pH         mode 1: feed pH to dose to; modes 2 and 4: the pH the search starts from
    //   target     mode 2: concentrate LSI; mode 4: concentrate S&DSI
    //   rmCa, rmMg mode 3: calcium and magnesium leakage of the softener [mg/L]
    //   sCat, sAnion  the ions that take up a charge difference when a water is balanced
    //   maxRounds, tol  modes 2 and 4: the iteration stops when |index − target| < tol and
    //              fails with error 104 when round maxRounds + 1 has not got there
    // True when the calculation reached its end (the boron split of the adjusted feed).
    // False on error 103 (a concentration factor that is not finite and above 0), when
    // mode 2 or 4 ends with ErrNum set, or when an error was raised on the way (ErrNum
    // and ErrText then hold its number and description). In modes 0, 1 and 3 an error
    // reported on the way (102 from an LSI, an error of the carbonate equilibrium) does
    // not stop the run: the result is True with ErrNum set.
    bool CalcScaling(const std::shared_ptr<model::cDREVProjItem>& item, std::int32_t mode, float T, double pH,
                     double target, double rmCa, double rmMg, const std::string& sCat, const std::string& sAnion,
                     std::int32_t& ErrNum, std::string& ErrText, std::int16_t maxRounds, double tol);

    // LSI of the water concentrated by CF (1 for the water itself) at T [°C]. The water
    // is not changed. No or negative bicarbonate: error 102 in the outputs, result 0.
    double CalcLSIonWaterConc(const std::shared_ptr<model::cWater>& water, double CF, float T, std::int32_t& ErrNum,
                              std::string& ErrText);
};

}  // namespace drev::rules
