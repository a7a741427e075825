#pragma once
// Water chemistry on plain numbers: the formulas behind the chemistry members of a
// water (cWater) and of a case (cDREVProjItem), free of the data-model classes so that
// they can be checked on their own.
//
// Units throughout: concentrations in mg/L, molar masses in g/mol, equivalents in meq/L
// (mmol/L for an uncharged species), molar amounts inside the equilibria in mol/L,
// temperatures in degrees Celsius unless a name says otherwise.
// Every division, logarithm, root and power goes through drev::chk, so an arithmetic
// fault raises drev::Error (11 division by zero, 5 invalid argument, 6 overflow) and
// never leaves a NaN or an infinity behind.
//
// Where the laws and fits come from (details beside each formula and in the .cpp files):
//  - equivalents, ionic strength I = ½ Σ m z² (Lewis & Randall's definition), the mass
//    action of the carbonate and borate systems, the proton balance: textbook chemistry,
//    no fitted numbers;
//  - dissociation constants of boric and carbonic acid: partly published fits (Mesmer,
//    Baes & Sweeton 1972; Harned & Davis 1943; Harned & Scholes 1941), partly empirical
//    fits of unknown source (drev/base/dissociation_fits.h says which coefficient is which);
//  - Kw = 1e-14 (mol/L)²: the textbook value at 25 °C, used at every temperature;
//  - solubility products of the sulfates, CaF2 and Mg(OH)2 and the silica solubility:
//    empirical fits, source unknown (saturation.cpp);
//  - the Stiff & Davis index: Stiff & Davis (1952); its K(I, T): empirical fit, source
//    unknown (stiff_davis.cpp).
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace drev::model::chemistry {

// ---------------------------------------------------------------- constants and units

// Ion product of water Kw [mol²/L²], taken as constant at every temperature wherever
// the hydroxide follows from the pH: the textbook value at 25 °C (pKw 14.00; 14.73 at
// 5 °C and 13.41 at 45 °C in truth).
inline constexpr double kWaterIonProduct = 1e-14;

// Unit index of a temperature quantity that holds degrees Fahrenheit.
inline constexpr int kFahrenheitUnitIndex = 2;

// Temperature in °C of a quantity whose unit index 2 means °F; every other index is °C.
double celsiusOf(double value, int unitIndex);
// Temperature in °C as the carbonate gas equilibrium and the re-speciation on scale read
// it: index 0 or 1 °C, index 2 °F, any larger index is not a temperature unit and gives 0 °C.
double celsiusOfStrict(double value, int unitIndex);
// A temperature in °C expressed in the unit of the given index (2 °F, else °C).
double celsiusInUnit(double celsius, int unitIndex);

// -------------------------------------------------------------------- errors of pH work

// Source and error numbers of the carbonate routines that hand their errors back through
// output parameters.
inline constexpr const char* kPHSource = "Calculate pH value";
inline constexpr long kBicarbonateTooLow = 101;
inline constexpr long kCarbonateTooLow = 102;
inline constexpr long kPHCalculationFailed = 103;
inline constexpr const char* kBicarbonateTooLowText = "Bicarbonate concentration extremely low.";
inline constexpr const char* kCarbonateTooLowText = "Carbonate concentration extremely low.";
inline constexpr const char* kPHCalculationFailedText =
    "pH value calculation failed on the concentration provided.";

// The rebalance solver reports running out of iterations with this number; the last
// estimate is written to the water before the error is raised.
inline constexpr long kRebalanceNotConverged = 104;
inline constexpr const char* kRebalanceSource = "Rebalance";

// The carbonate split at a water's pH (BalanceCarbonates) settles its carbonate at the
// constants of the water as split (settledCarbonate): split after split until the carbonate
// moves by at most kCarbonateSplitSettled of its size (a few units of the last digit of the
// constants), within kCarbonateSplitRounds splits, else by halving; a carbonate for which no
// range can be found is refused with kCarbonateNotSettled.
inline constexpr double kCarbonateSplitSettled = 1e-12;
inline constexpr int kCarbonateSplitRounds = 100;
inline constexpr long kCarbonateNotSettled = 106;
inline constexpr const char* kCarbonateNotSettledText =
    "The carbonate of the water cannot be split at its pH: each split changes the water's salinity, and with it the "
    "next split, without settling.";
inline constexpr const char* kBalanceCarbonatesSource = "Balance carbonates";

// ------------------------------------------------------------ ions, totals and balance

// One dissolved species as the formulas see it.
struct Ion {
    int charge = 0;             // signed charge number z
    double molarMass = 0;       // M [g/mol]
    double concentration = 0;   // C [mg/L]
};

// Equivalents per mole: |z|, and 1 for an uncharged species.
int equivalentsPerMole(int charge);
// C / M × |z| (meq/L; mmol/L for charge 0).
double toEquivalent(double concentration, double molarMass, int charge);
// M × E / |z| (mg/L).
double fromEquivalent(double equivalent, double molarMass, int charge);

// Σ C / M × |z| over the cations (charge > 0) or the anions (charge < 0) [meq/L].
double totalEquivalents(std::span<const Ion> ions, bool cations);
// The charge deficit d [meq/L] turned into the signed amount of the balancing ion
// d × M / |z| [mg/L].
double balancingAmount(double deficit, double molarMass, int charge);

// Ionic strength I = ½ Σ m z² with the molality m = C × 1000 / ((10⁶ − TDS) × M)
// [mol/kg of water]; species of molar mass 0 are skipped.
double ionicStrength(std::span<const Ion> ions, double tds);
// Sodium chloride of the same ionic strength, 29.22 × Σ z² C / M / 10⁶ (29.22 g/mol is
// half the formula weight of NaCl); species of molar mass 0 are skipped.
double sodiumChlorideEquivalent(std::span<const Ion> balancedIons);

// ---------------------------------------------------------- dissociation constants

// Charge sum Σ z² C / M over all species [meq/L-like]; uncharged ones add nothing.
// A species of molar mass 0 is a division by zero.
double chargeSum(std::span<const Ion> ions);

// pKa of boric acid: pKw − pKb + D(I), I = Σ / 2000 [mol/L]; fitted for 0–50 °C
// up to seawater strength.
double pKaBoricAcid(double celsius, double chargeSum);

// Salinity S [g/kg] of the sodium chloride equivalent X = 29.22 × Σ [mg/L] at T,
// through the density fit ρ(T, X) [kg/L].
double carbonicSalinity(double celsius, double chargeSum);
// First and second pK of carbonic acid at T and salinity S [g/kg]; above 34.99 g/kg
// the seawater correction terms apply.
double pK1Carbonic(double celsius, double salinity);
double pK2Carbonic(double celsius, double salinity);

// 10^(−pK).
double constantFromPK(double pK);

// Carbonate species as the fraction functions number them.
enum class CarbonateSpecies { Carbonate = 0, Bicarbonate = 1, CarbonicAcid = 2 };
// Share of the total carbonate present as the species at the pH:
// h = 10^(−pH), D = h² + h K1 + K1 K2; CO3 K1 K2 / D, HCO3 h K1 / D, H2CO3 h² / D;
// any other selector gives 0.
double carbonateFraction(int species, double pH, double K1, double K2);

// The carbonate [mg/L] that a split gives back: `carbonateFor(c)` is the carbonate the split
// gives a water that holds c of it. Found from none (0): split after split until it settles;
// where the splits swing instead, the carbonate between one that gives back more and one
// that gives back less, halved down to neighbouring numbers (the one that gives back more).
// The same function gives the same carbonate, to the last bit.
double settledCarbonate(const std::function<double(double)>& carbonateFor);

// ----------------------------------------------------------- pH from carbonate amounts

// pH from the amounts of CO2, carbonate and bicarbonate in one molar unit.
// With a = (CO3 + HCO3) / CO2: a = 1 gives [H+] = K2; a > 1 the positive root
// [H+] = (K1 + √(K1 (K1 − 4 K2 (1 − a)))) / (2 (a − 1)); a < 1 the first dissociation
// [H+] = K1 × CO2 / HCO3. Raises 103 when no positive [H+] follows (no CO2, no carbonate
// nor bicarbonate, or no bicarbonate below a ratio of 1).
double pHFromCarbonateAmounts(double co2, double co3, double hco3, double K1, double K2);

// ------------------------------------------------------------------- rebalance solver

// The six species of the borate and carbonate systems and the hydroxide [mol/L].
struct BorateCarbonateSpecies {
    double boricAcid = 0;     // H3BO3
    double borate = 0;        // H2BO3
    double carbonicAcid = 0;  // H2CO3
    double bicarbonate = 0;   // HCO3
    double carbonate = 0;     // CO3
    double hydroxide = 0;     // OH
};

// Dissociation constants of the solver [mol/L]: boric acid Ka, carbonic acid K1, K2.
struct DissociationConstants {
    double boricAcid = 0;
    double carbonic1 = 0;
    double carbonic2 = 0;
};

// Convergence of the Newton iteration: it stops when the proton-balance residual of the
// pH an iteration starts from is at most kRebalanceResidual [mol/L], or when the pH moves
// by at most kRebalanceStep; after kRebalanceIterationLimit iterations it stops anyway.
inline constexpr double kRebalanceResidual = 1e-15;
inline constexpr double kRebalanceStep = 1e-4;
inline constexpr int kRebalanceIterationLimit = 200;

struct RebalanceResult {
    double pH = 7;
    BorateCarbonateSpecies species;
    int iterations = 0;
    bool converged = false;
};

// Finds the pH at which the species agree with the constants while the total boron,
// the total carbonate and the proton balance over borate, bicarbonate and water stay
// at their values on entry (Newton's method in [H+] on the acid side of pH 7, in [OH−]
// on the alkaline side), and returns that pH with the re-speciated amounts.
// The starting pH is the stored pH unless the hydroxide of the water is at least
// 10^−5.7 mol/L (pH 8.3), when it follows from the hydroxide instead.
// A step that would make [H+] or [OH−] non-positive is replaced by (2 pH + 7) / 3.
// Running out of iterations is returned as converged = false with the last estimate.
RebalanceResult solveRebalance(const DissociationConstants& constants,
                               const BorateCarbonateSpecies& species, double storedPH,
                               int iterationLimit = kRebalanceIterationLimit);

// -------------------------------------------------------------------------- blending

// Weights of the feeds of a blend: each fraction over the sum of the fractions, so that
// the weights add up to 1; fractions whose sum is not positive are used as stored.
std::vector<double> blendWeights(std::span<const double> fractions);

// [H+] of a blend from the weighted sums Σ w 10^(−pH) and Σ w 10^(pH − 14): the
// positive root of [H+]² − d [H+] − Kw = 0 with d = hydrogen − hydroxide.
double blendHydrogenIon(double hydrogenSum, double hydroxideSum);

}  // namespace drev::model::chemistry

namespace drev::model::chemistry {

// ------------------------------------------ saturation of sparingly soluble salts

// Ionic strength at which the sulfate solubility fits are read [mol/kg]. Calcium
// sulfate: 0.01 below I = 0.012 (sic: the floor is 0.01), 1.8 above 1.8, else I.
// Barium and strontium sulfate: 0.01 below 0.01, 1.8 above 1.8, else I.
double calciumSulfateFitStrength(double ionicStrength);
double sulfateFitStrength(double ionicStrength);

// Solubility products [(mol/L)²] fitted in the ionic strength I (empirical fits, source
// unknown; I in mol/kg, read within 0.01 … 1.8; temperature not taken into account):
//   CaSO4  8e-5 + 0.0022 X − 0.0004 X²                 (X from calciumSulfateFitStrength)
//   BaSO4  −3e-11 + 1e-8 X − 2e-9 X² for I ≥ 0.026, else the constant 2.3e-10
//   SrSO4  1e-7 + 3e-5 X − 9e-6 X²                      (X from sulfateFitStrength)
double calciumSulfateKsp(double ionicStrength);
double bariumSulfateKsp(double ionicStrength);
double strontiumSulfateKsp(double ionicStrength);
inline constexpr double kBariumSulfateFitFrom = 0.026;    // I below which BaSO4 is constant
inline constexpr double kBariumSulfateLowKsp = 2.3e-10;   // (mol/L)²
inline constexpr double kCalciumFluorideKsp = 5.2e-11;    // (mol/L)³; source unknown
// Magnesium hydroxide A I² + B I + C [(mol/L)³], I not limited; without coefficients of
// its own the product is kMagnesiumHydroxideKsp.
double magnesiumHydroxideKsp(double a, double b, double c, double ionicStrength);
inline constexpr double kMagnesiumHydroxideKsp = 1.2e-11;   // (mol/L)³; source unknown

// Solubility of silica [mg/L] at T [°C] and pH: S = 2 T + 75, times 1.8634 − 0.1232 pH
// below pH 7.0, unchanged from 7.0 to 7.8, times 0.0087 e^(0.6042 pH) above 7.8
// (empirical fit, source unknown; range of validity not stated by the source).
double silicaSolubility(double celsius, double pH);

// 100 × ion product ÷ (solubility × safety factor) [%]; a safety factor of 0 is an
// error 11 that names the salt.
double percentSaturation(double ionProduct, double solubility, double safetyFactor,
                         const std::string& salt);

// ------------------------------------------------------- Stiff & Davis stability index

// The index of Stiff & Davis (1952, "A method for predicting the tendency of oil field
// waters to deposit calcium carbonate", Trans. AIME 195, 213); the three pieces below
// for its K are an empirical fit, source unknown (I in mol/kg, T in °C; range of validity
// not stated by the source).
// K of the index at ionic strength I [mol/kg] and T [°C]:
//   I < 0.5        0.925 log10 I + 3.9075 − 0.0192 T
//   0.5 ≤ I < 1.1  0.7788 log10 I + 3.88 − 0.0188 T
//   I ≥ 1.1        0.0495 I + 3.9207 − 0.0179 T
// An ionic strength of 0 or less in a logarithmic range is an error 5, not −∞.
double stiffDavisK(double ionicStrength, double celsius);
// S&DSI = pH − pCa − pAlk − K with pCa = 5.0 − log10(2.5 Ca), pAlk = 4.69897 −
// log10(0.82 HCO3); calcium and bicarbonate in mg/L, both above 0. (2.5 Ca and 0.82 HCO3
// are mg/L as CaCO3; 5.0 = log10 100000 and 4.69897 = log10 50000 turn them into
// −log10 of mol/L of calcium and eq/L of alkalinity.)
double stiffDavisIndex(double pH, double calcium, double bicarbonate, double ionicStrength, double celsius);

}  // namespace drev::model::chemistry
