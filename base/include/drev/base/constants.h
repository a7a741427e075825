#pragma once
// Molar masses and unit factors that more than one part of DREV uses, each written once.
// The digits are those the calculations take; where one substance has two masses (a
// precise one and the rounded one of an empirical rule), both stand here under their use.

namespace drev {

// Molar masses [g/mol].
namespace molar_mass {

inline constexpr double Boron = 10.81;            // B: boron is typed and reported as mg/L of B
inline constexpr double BoricAcid = 61.83;        // H3BO3: boron is held as mg/L of H3BO3, borate too
inline constexpr double Sodium = 22.99;           // Na: a TDS-only feed is taken as NaCl
inline constexpr double Chloride = 35.453;        // Cl
inline constexpr double SodiumChloride = Sodium + Chloride;  // NaCl, 58.443
inline constexpr double CarbonDioxide = 44.0;     // CO2: equilibrium CO2 [mmol/L] shown as mg/L
// Half the formula weight of NaCl: the sodium chloride of the same ionic strength,
// 29.22 × Σ z² C / M, as the seawater salinity relation takes it.
inline constexpr double HalfSodiumChloride = 29.22;

// Whole-gram masses (and 36.45 for HCl) as the feed scaling rules take them: the Langelier
// index, the dose of the dosing chemical and the adjusted feed's ionic strength.
namespace rounded {
inline constexpr double Hydrogen = 1.0;            // H: an acid weighs its ion plus 1 per proton
inline constexpr double Sodium = 23.0;             // Na+
inline constexpr double Calcium = 40.0;            // Ca2+
inline constexpr double Chloride = 35.45;          // Cl−
inline constexpr double Carbonate = 60.0;          // CO3 2−
inline constexpr double Bicarbonate = 61.0;        // HCO3−
inline constexpr double Sulfate = 96.0;            // SO4 2−
inline constexpr double SulfuricAcid = 98.0;       // H2SO4
inline constexpr double HydrochloricAcid = 36.45;  // HCl
inline constexpr double CausticSoda = 40.0;        // NaOH
}  // namespace rounded

// Equivalent mass of CaCO3 [g/eq, mg per meq]: ppm as CaCO3 = meq/L × 50.
inline constexpr double CaCO3Equivalent = 50.0;

}  // namespace molar_mass

// The traces [mg/L] that a water without calcium, carbonate or bicarbonate is given where
// its chemistry is shown or calculated (a concentration of exactly 0 raised to them); below
// them carbonate and bicarbonate count as absent in the speciation.
namespace trace {

inline constexpr double Calcium = 1e-7;
inline constexpr double Carbonate = 1e-6;
inline constexpr double Bicarbonate = 1e-6;
// All three, the most that the traces add to a water's dissolved solids.
inline constexpr double All = Calcium + Carbonate + Bicarbonate;

}  // namespace trace

// Unit factors.
namespace unit_factor {

inline constexpr double PsiPerBar = 14.5038;       // the pressure warning's psi of a pressure in bar
inline constexpr double BarPerPsi = 0.06894757;    // the pressure unit list's factor of bar
inline constexpr double KelvinOffset = 273.15;     // K at 0 °C
inline constexpr double MinutesPerDay = 1440.0;    // gpm → gpd, gpm/ft² → gfd
inline constexpr double MilligramsPerGram = 1000.0;
inline constexpr double FahrenheitPerCelsius = 1.8;   // °F per °C of a difference
inline constexpr double FahrenheitAtZeroCelsius = 32.0;

// A temperature from °C to °F and back as the unit conversions take it (9/5 multiplied
// out, which keeps whole degrees whole).
constexpr double celsiusToFahrenheit(double celsius) { return celsius * 9.0 / 5.0 + FahrenheitAtZeroCelsius; }
constexpr double fahrenheitToCelsius(double fahrenheit) { return (fahrenheit - FahrenheitAtZeroCelsius) * 5.0 / 9.0; }

}  // namespace unit_factor

}  // namespace drev
