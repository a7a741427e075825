#pragma once
// The coefficients of the fits of the boric- and carbonic-acid dissociation constants and of
// the density that turns a charge sum into a salinity, written once for the water chemistry
// (model) and the engine's streams, which evaluate them each in their own way and order.
// Each value is the magnitude of its term; the sign stands where the fit is written
// (pK1 = 3404.71/T + 0.032786 T − 14.809 − …). The Kelvin offset is the user's: the
// engine's streams take 273.15 throughout, the water chemistry 273.15 for boric acid and
// 273.16 for carbonic acid.
//
// Sources, units and validity:
//  - boric acid: pKa = pKw − pKb + D(I). The temperature terms of pKb are the fit of
//    Mesmer, Baes & Sweeton (1972, "Acidity measurements at elevated temperatures. VI.
//    Boric acid equilibria", Inorg. Chem. 11, 537) for B(OH)3 + OH⁻ ⇌ B(OH)4⁻ (T in K); the
//    ionic-strength terms, the pKw fit, the dielectric-constant fit and the activity term
//    D(I) (the extended Debye–Hückel form −2A√I / (1 + B·a·√I) with A ∝ (εT)^−1.5 and
//    B·a ∝ (εT)^−0.5, plus linear and I^1.5 terms) are an empirical fit, source unknown.
//    The whole is taken as valid at 0–50 °C up to seawater strength (the program's range;
//    no source states it).
//  - density of the salinity: an empirical fit, source unknown (kg/L; t in °C, X in mg/L of
//    sodium chloride; range of validity not stated by the source).
//  - carbonic acid: the 1/T and T terms are those of Harned & Davis (1943, J. Am. Chem.
//    Soc. 65, 2030; pK1 = 3404.71/T − 14.8435 + 0.032786 T) and Harned & Scholes (1941,
//    J. Am. Chem. Soc. 63, 1706; pK2 = 2902.39/T − 6.4980 + 0.02379 T), both measured at
//    0–50 °C in pure water. The constants here differ from theirs (−14.809 for −14.8435,
//    −6.416 for −6.4980: 0.035 and 0.082 higher at every temperature), and the salinity and
//    seawater terms are an empirical fit, source unknown (salinity S in g/kg; range of
//    validity not stated by the source; the seawater terms about 35 g/kg and 25 °C).
// Units: t in °C, T in K, salinity S in g/kg, ionic strength I in mol/L.

namespace drev::dissociation_fit {

// pKa of boric acid.
namespace boric_acid {

// I = Σ z² c / M ÷ 2000: the charge sum [mmol/L] to the ionic strength [mol/L].
inline constexpr double ChargeSumPerIonicStrength = 2000.0;

// pKb = InverseT/T + Constant + LinearT·T − Log10T·log10 T + (Ionic − IonicT·T)·I − Ionic15·I^1.5
namespace pkb {
inline constexpr double InverseT = 1573.21;    // K
inline constexpr double Constant = 28.6059;
inline constexpr double LinearT = 0.012078;    // 1/K
inline constexpr double Log10T = 13.2258;
inline constexpr double Ionic = 0.325;         // L/mol
inline constexpr double IonicT = 0.00033;      // L/(mol·K)
inline constexpr double Ionic15 = 0.0912;      // (L/mol)^1.5
}  // namespace pkb

// pKw = InverseT/T − Constant + LinearT·T (14.00 at 25 °C).
namespace pkw {
inline constexpr double InverseT = 4217.08490359625;    // K
inline constexpr double Constant = 4.38394037567627;
inline constexpr double LinearT = 0.0142187353625138;   // 1/K
}  // namespace pkw

// Dielectric constant of water ε = Constant − Linear·t + Square·t².
namespace dielectric {
inline constexpr double Constant = 87.73;
inline constexpr double Linear = 0.3983;      // 1/°C
inline constexpr double Square = 0.0008424;   // 1/°C²
}  // namespace dielectric

// D(I) = −DebyeHuckelA·√I / (εT)^1.5 / (1 + DebyeHuckelB·√I / (εT)^0.5)
//        + (Ionic + IonicT·t)·I − (Ionic15 + Ionic15T·t)·I^1.5
namespace activity {
inline constexpr double DebyeHuckelA = 3628000.0;
inline constexpr double DebyeHuckelB = 181.08;
inline constexpr double Ionic = 0.266;
inline constexpr double IonicT = 0.00052;
inline constexpr double Ionic15 = 0.035;
inline constexpr double Ionic15T = 0.000488;
}  // namespace activity

}  // namespace boric_acid

// Salinity S = GramsPerMilligram·X / ρ with X = 29.22·Σ z² c / M [mg/L of sodium chloride] and
// ρ = C00 − C01·t − C02·t² + (C10 − C11·t + C12·t²)·X + (−C20 + C21·t − C22·t²)·X² [kg/L].
namespace salinity_density {
inline constexpr double GramsPerMilligram = 0.001;
inline constexpr double C00 = 1.00005143702176;
inline constexpr double C01 = 7.37300817291169e-06;
inline constexpr double C02 = 2.8158767373654e-06;
inline constexpr double C10 = 7.92342954016285e-07;
inline constexpr double C11 = 2.84895225565125e-09;
inline constexpr double C12 = 2.84159531718951e-11;
inline constexpr double C20 = 4.47519211620818e-13;
inline constexpr double C21 = 3.87353879770305e-15;
inline constexpr double C22 = 3.57340640226748e-17;
}  // namespace salinity_density

// pK1 and pK2 of carbonic acid.
namespace carbonic_acid {

// Above this salinity [g/kg] the seawater terms apply, in the differences from 35 g/kg
// and 25 °C.
inline constexpr double SeawaterSalinity = 34.99;
inline constexpr double SeawaterReferenceSalinity = 35.0;   // g/kg
inline constexpr double SeawaterReferenceCelsius = 25.0;    // °C
// The exponent of the salinity's cube root.
inline constexpr double CubeRoot = 1.0 / 3.0;

// pK1 = InverseT/T + LinearT·T − Constant − CubeRootS·S^(1/3)
//       [+ SeaS2·dS² + SeaS·dS − SeaT2·dt² − SeaT·dt − SeaConstant]
namespace pk1 {
inline constexpr double InverseT = 3404.71;   // K
inline constexpr double LinearT = 0.032786;   // 1/K
inline constexpr double Constant = 14.809;
inline constexpr double CubeRootS = 0.15747;
inline constexpr double SeaS2 = 9.14286e-05;
inline constexpr double SeaS = 0.0013143;
inline constexpr double SeaT2 = 9.5e-05;
inline constexpr double SeaT = 0.00355;
inline constexpr double SeaConstant = 0.014;
}  // namespace pk1

// pK2 = InverseT/T + LinearT·T − Constant − CubeRootS·S^(1/3) − SalinityT·S·T + Salinity·S
//       [+ (SeaS2 + SeaS2T·dt)·dS² + (SeaS + SeaST·dt)·dS − SeaT2·dt² − SeaT·dt]
namespace pk2 {
inline constexpr double InverseT = 2902.39;   // K
inline constexpr double LinearT = 0.02379;    // 1/K
inline constexpr double Constant = 6.416;
inline constexpr double CubeRootS = 0.38533;
inline constexpr double SalinityT = 0.000193433;
inline constexpr double Salinity = 0.05121;
inline constexpr double SeaS2 = 0.000102283;
inline constexpr double SeaS2T = 4e-08;
inline constexpr double SeaS = 0.0085829;
inline constexpr double SeaST = 0.00018381;
inline constexpr double SeaT2 = 6e-05;
inline constexpr double SeaT = 0.0012;
}  // namespace pk2

}  // namespace carbonic_acid

}  // namespace drev::dissociation_fit
