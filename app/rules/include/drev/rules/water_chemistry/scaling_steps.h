#pragma once
// The steps of cDREVFeed's scaling calculation, one function each, for the calculation
// itself and for tests; other code calls cDREVFeed. Concentrations are mg/L, temperatures
// °C. Error outputs are only ever set, never cleared; a step that finds ErrNum set after
// one of its own calls stops there.
#include <cstdint>
#include <optional>
#include <string>

#include "drev/model/types.h"

namespace drev::rules::scaling_steps {

// ------------------------------------------------------------- Langelier index
//
// The Langelier saturation index (Langelier 1936, "The analytical control of
// anti-corrosion water treatment", J. AWWA 28, 1500): LSI = pH − pHs with
// pHs = (pK2 − pKs) + pCa + pAlk. The term C = pK2 − pKs below, its temperature pieces in
// °F and its TDS pieces in mg/L, is an empirical fit, source unknown; range of validity
// not stated by the source (the program applies it at any temperature and TDS).

// Temperature term K of the pH of saturation, from F = 1.8 T + 32, in three quadratic
// pieces (each boundary belongs to the lower piece; the pieces do not join exactly):
//   F ≤ 95         2.75  − 0.0925 (0.17 (F − 40)  − (F² − 1600) / 4000)
//   95 < F ≤ 155   2.07  − 0.0925 (0.153 (F − 95) − 4.55 (F² − 9025) / 20000)
//   F > 155        1.556 − 0.0925 (0.16 (F − 155) − (F² − 24025) / 4000)
double LsiTemperatureTerm(float T);

// LSI = pH − pHs, pHs = C + pCa + pAlk, pCa = −log10(Ca / 40000), pAlk = −log10(HCO3 / 61000),
// with C by TDS [mg/L]:
//   TDS ≤ 10         K − 0.22
//   10 < TDS < 55    K − 0.272 + 0.05 log10 TDS
//   55 ≤ TDS < 1720  K − 0.374 + 0.108 log10 TDS
//   TDS ≥ 1720       K − 0.183 + 0.05 log10 TDS
// Ca and HCO3 must be above 0.
double LangelierIndex(double TDS, double K, double Ca, double HCO3, double pH);

// LSI of the water concentrated by CF: pH + log10 CF when CF > 1.01 (else the pH as it
// is), TDS, HCO3 and Ca times CF, Ca no lower than g_MinCaConc. HCO3 of 0 or below:
// error 102 ("No Bicarbonate" / "Negative Bicarbonate"), result 0.
double CalcLSIonWaterConc(model::cWater& water, double CF, float T, std::int32_t& ErrNum, std::string& ErrText);

// ------------------------------------------------------------- boron and dosing

// See cDREVFeed::BoronNeutralFraction.
double BoronNeutralFraction(double pH, const std::string& sCat, const std::string& sAnion, model::cWater& water);

// The sulfate [mg/L] of the adjusted feed when its pH change from the raw feed is made
// with sulfuric acid (stoichiometry with whole-gram molar masses, no fitted numbers;
// Equi_CO2 in mmol/L): the raw feed's sulfate plus the protons that the change consumes —
// hydroxide neutralised, hydrogen ion added, carbon dioxide formed, carbonate turned into
// bicarbonate — each counted as the 48 mg of sulfate per mmol that the acid brings:
//   X = SO4(raw) + 48000 (10^(pH(raw) − 14) − 10^(pH(adj) − 14))
//                + 48000 (10^(−pH(adj)) − 10^(−pH(raw)))
//                + 48 (Equi_CO2(adj) − Equi_CO2(raw))
//                + 48 (CO3(raw) − CO3(adj)) / 60
double CalcDosingSulfate(model::cDREVProjItem& item);

// Applies the case's dosing chemical to the adjusted feed, whose pH is already the
// adjusted one, and stores the dose [mg/L of the chemical] in AcidAdded. The first of
// "H2SO4", "HCl", "NaOH" that the chemical's name contains (any letter case) decides;
// with X from CalcDosingSulfate:
//   H2SO4  SO4(adj) = X;                         dose = (X − SO4(raw)) × 98 / M(SO4)
//   HCl    Cl(adj) += (X − SO4(raw)) / M(SO4) × |z(SO4)| × M(Cl);
//                                                dose = ΔCl × 36.45 / M(Cl)
//   NaOH   d = (X − SO4(raw)) × 98 / 96 (acid demand as H2SO4, negative for a base);
//          Na(adj) −= d × 46 / 98 (two Na⁺ per H2SO4 neutralised);
//                                                dose = (Na(adj) − Na(raw)) × 40 / 23
// Any other name changes no ion and stores 0. Then the adjusted feed's TDS is set to 0
// (recomputed at its next reading) and its balanced concentrations refreshed, balancing
// nothing. HCl and NaOH add to what the adjusted feed holds: not idempotent.
void AddDosingChemIons(model::cDREVProjItem& item);

// ------------------------------------------------ adjusted feed and concentrate

// The first half of dosing the adjusted feed at its new pH: carbonates and TDS
// re-speciated, the dosing chemical applied, the concentrate formed from the scaling ions
// with the concentrate LSI; the result is that LSI (0 when it failed).
double DoseAndFormConcentrate(model::cDREVProjItem& item, double CF, float T, std::int32_t& ErrNum,
                              std::string& ErrText);

// The adjusted feed at a pH other than the raw feed's: DoseAndFormConcentrate and the
// common update; the result is the concentrate LSI (0 when the first LSI failed).
double CalcDosedRejectLSI(model::cDREVProjItem& item, double CF, float T, std::int32_t& ErrNum,
                          std::string& ErrText);

// The common second half: the adjusted feed's LSI; its ionic strength from the raw feed's
//   I = I(raw) + (SO4(adj) − SO4(raw)) × 4 / 2000 / 96 − (HCO3(raw) − HCO3(adj)) / 2000 / 61
// (error 105 when below 0); the concentrate from every solute of the adjusted feed; the
// saturations and the S&DSI of the raw feed, the adjusted feed and the concentrate.
void UpdateAdjustedFeedScaling(model::cDREVProjItem& item, float T, double CF, std::int32_t& ErrNum,
                               std::string& ErrText);

// The adjusted feed at the raw feed's pH (no chemicals, softening, or a dose that needs no
// pH change): the concentrate as the adjusted feed concentrated by CF, with the LSIs,
// saturations and S&DSI of the three waters.
void CalcScalingAtFeedPH(model::cDREVProjItem& item, float T, double CF, std::int32_t& ErrNum,
                         std::string& ErrText);

// ------------------------------------------------------------- concentration factor

// CF = 1 / (1 − ScalingRecovery); while the pass recycle S is made,
// CF = Qf / ((Qf − Qp) − (Qc2 − S)) from the system's feed and permeate flows and the
// second pass's concentrate as the flow network leaves it (runtime::PassConcentrateFlow):
// the raw feed over pass 1's concentrate. Empty when the factor is not a finite number
// above 0 (a recovery of 100 % or more, a pass 1 that gives no concentrate, which the
// scaling calculation's check refuses first).
std::optional<double> ConcentrationFactor(model::cDREVProjItem& item);

// The trial pH of the dosing searches is held within this range.
inline constexpr double kLowestTrialPH = 0.0;
inline constexpr double kHighestTrialPH = 14.0;

}  // namespace drev::rules::scaling_steps
