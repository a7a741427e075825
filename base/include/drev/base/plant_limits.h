#pragma once
// The ranges of the values that describe a membrane plant, each written once: the entry
// form's fields take them, the calculate command's input check refuses what lies outside
// them before anything is calculated, and the engine refuses the same at its door. A value
// a plant can have, however unwise, lies inside; a value no plant can have lies outside.
// Quantities with a unit are in the engine's units (°C, gpm, psig, mg/L); the program
// converts an end into the project's units where it shows or compares it.

namespace drev::plant_limits {

// A range of a value: each end included or not. Not a finite number lies outside every
// range.
struct Span {
    double lowest;
    bool lowestIncluded;
    double highest;
    bool highestIncluded;

    constexpr bool holds(double value) const {
        // NaN and the infinities fail `value - value == 0`.
        if (!(value - value == 0)) return false;
        const bool aboveLowest = lowestIncluded ? value >= lowest : value > lowest;
        const bool belowHighest = highestIncluded ? value <= highest : value < highest;
        return aboveLowest && belowHighest;
    }
};

// The gauge pressure of a full vacuum [psig]: no pressure in a plant lies below it.
inline constexpr double FullVacuumPsig = -14.7;
// Pressures: eight times the highest rating of any spiral-wound element (1,200 psig).
inline constexpr double MostPressurePsig = 1.0e4;
// Flows: a hundred times the largest plants built (about 180,000 gpm of permeate).
inline constexpr double MostFlowGpm = 1.0e7;
// Dissolved solids: a litre of water holds less than a kilogram of them.
inline constexpr double MostDissolvedMgL = 1.0e6;

// The fouling factor of a membrane: the share of its new permeability it keeps, above 0
// and at most 2 (a factor above 1 rates a membrane better than its catalogue data).
inline constexpr Span FoulingFactor{0.0, false, 2.0, true};
// The permeate back pressure of a stage: from a full vacuum (a permeate drawn off by
// suction) up to the most any element is rated for.
inline constexpr Span BackPressurePsig{FullVacuumPsig, true, MostPressurePsig, true};
// A pump's pressure, a feed pressure, the pressure drop in the plumbing.
inline constexpr Span PressurePsig{0.0, true, MostPressurePsig, true};
// The pH of a water, as the feed fields take it: 0 and 14 themselves are no water's.
inline constexpr Span WaterPH{0.0, false, 14.0, false};
// Liquid water, as the engine calculates it: from 0 °C up to, not including, 100 °C.
inline constexpr Span WaterTemperatureC{0.0, true, 100.0, false};
// The concentration of one solute [mg/L].
inline constexpr Span ConcentrationMgL{0.0, true, MostDissolvedMgL, true};
// The dissolved solids of a water all together, its TDS [mg/L]: below a kilogram in a
// litre, so that some water is left to hold them (its molalities have a water to count in).
inline constexpr Span DissolvedSolidsMgL{0.0, true, MostDissolvedMgL, false};
// A TDS the engineer types for a feed water given as a total: above 0 as well. A total of
// 0 is none (the water is read as the sum of what it holds), so a typed 0 could not be
// kept as typed; and no plant is fed water without dissolved solids.
inline constexpr Span EnteredTotalMgL{0.0, false, MostDissolvedMgL, false};
// The degasification ahead of a pass: the share of the carbon dioxide removed, or the
// partial pressure of carbon dioxide [atm] the water is brought to; both from 0 to 1.
inline constexpr Span Degasification{0.0, true, 1.0, true};
// The recovery at which the scaling calculation judges the concentrate [%]: at 100 % no
// concentrate would be left.
inline constexpr Span ScalingRecoveryPercent{0.0, true, 100.0, false};

}  // namespace drev::plant_limits
