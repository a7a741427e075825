#pragma once
// Shared pieces of the stream's carbonate, borate and dosing chemistry.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "drev/base/constants.h"
#include "drev/engine/stream.h"

namespace drev::engine::chemistry {

// Ion product of water, (mol/L)², taken the same at every temperature: the textbook value
// at 25 °C.
inline constexpr double Kw = 1.0e-14;
// Below this hydroxide concentration (mol/L) the stream's pH field, not its hydroxide,
// gives the starting pH of the equilibrium calculations.
inline constexpr double HydroxideThreshold = 1.9952623149688795e-6;   // 10^(−5.7)
// A stream whose pH was never set (0, or less) is taken to start neutral.
inline constexpr double NeutralpH = 7.0;

// The species of the carbonate and borate equilibrium, in the order they are written.
enum Species : std::size_t { H3BO3, H2BO3, H2CO3, HCO3, CO3, OH, SpeciesCount };
inline constexpr std::array<std::string_view, SpeciesCount> SpeciesNames = {
    "H3BO3", "H2BO3", "H2CO3", "HCO3", "CO3", "OH"};

inline constexpr std::size_t Missing = static_cast<std::size_t>(-1);
// Zero-based solute positions of the six species, Missing where absent.
using SpeciesPositions = std::array<std::size_t, SpeciesCount>;

// Finds the six species by their exact identifiers; when one occurs twice the later
// position counts.
SpeciesPositions findSpecies(const colSolutes& solutes);
// Raises error 9 naming the first of the species in `needed` that is missing.
void requireSpecies(const SpeciesPositions& positions, std::initializer_list<Species> needed,
                    std::string_view operation);
// Zero-based position of the last solute whose ID equals `id` without regard to case,
// Missing when none.
std::size_t findIgnoringCase(const colSolutes& solutes, std::string_view id);

// Molar concentrations (mol/L) of the six species, indexed by Species.
using SpeciesMolar = std::array<double, SpeciesCount>;

// Sets the stream's pH and the six species from molar concentrations, written in the
// order of Species. Every value is converted before the first is written, so a failure
// leaves the stream unchanged.
void writeSpecies(Stream& stream, const SpeciesPositions& positions, const SpeciesMolar& mol, double pH);

// Molar concentrations of the six species; every one must be present.
SpeciesMolar molarSpecies(const colSolutes& solutes, const SpeciesPositions& positions);

// The six species at equilibrium at hydrogen-ion concentration H (mol/L) for total borate
// B and total carbonate C (mol/L) and the constants KB (boric acid), K1 and K2 (carbonic
// acid).
SpeciesMolar speciesAt(double H, double B, double C, double KB, double K1, double K2);

// Sum of the concentrations of every solute, mg/L.
double totalConcentration(const colSolutes& solutes);

// Molar concentration, mol/L, of a solute in mg/L.
double molar(const Solute& solute);
// Writes a molar concentration (mol/L) back as mg/L.
void setMolar(Solute& solute, double mol);

// The pH at which the equilibrium calculations start: from the hydroxide when it is at
// least 10^(−5.7) mol/L, else the stream's pH field, else (never set) neutral.
double startingpH(double streamPH, double hydroxide);

}  // namespace drev::engine::chemistry
