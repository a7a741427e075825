// Finding, reading and writing the species of the carbonate and borate equilibrium.
#include "stream_chemistry.h"

#include <string>

#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/base/text.h"

namespace drev::engine {
namespace chemistry {

// Converts between a stream's solute list in mg/L and the molar amounts that the pH calculations
// work with. The usual path is to find the species positions, reject a Missing one with
// requireSpecies, read the amounts with molarSpecies, and hand the result of speciesAt to
// writeSpecies. Positions are plain indexes, so they hold only while the solutes keep their order.
SpeciesPositions findSpecies(const colSolutes& solutes) {
    SpeciesPositions at;
    at.fill(Missing);
    for (std::size_t i = 0; i < static_cast<std::size_t>(solutes.Count()); ++i)
        for (std::size_t k = 0; k < SpeciesCount; ++k)
            if (solutes[i].ID == SpeciesNames[k]) at[k] = i;
    return at;
}

void requireSpecies(const SpeciesPositions& positions, std::initializer_list<Species> needed,
                    std::string_view operation) {
    for (Species species : needed) {
        if (positions[species] == Missing) {
            raise(err::SubscriptOutOfRange, std::string(operation) + ": the stream has no solute \"" +
                                                std::string(SpeciesNames[species]) + "\"");
        }
    }
}

std::size_t findIgnoringCase(const colSolutes& solutes, std::string_view id) {
    std::size_t found = Missing;
    for (std::size_t i = 0; i < static_cast<std::size_t>(solutes.Count()); ++i)
        if (equalsIgnoreCase(solutes[i].ID, id)) found = i;
    return found;
}

double molar(const Solute& solute) {
    // Molar mass is in g/mol, so the factor 1000 makes it mg/mol: 61 mg/L at 61 g/mol gives 0.001
    // mol/L.
    return chk::div(solute.Concentration, solute.Molecular_Weight() * 1000.0, "molar concentration");
}

void setMolar(Solute& solute, double mol) {
    solute.Concentration = chk::finite(mol * solute.Molecular_Weight() * 1000.0, "concentration");
}

SpeciesMolar molarSpecies(const colSolutes& solutes, const SpeciesPositions& positions) {
    SpeciesMolar mol;
    // Positions are used as indexes without a test for Missing, so requireSpecies has to run
    // first.
    for (std::size_t k = 0; k < SpeciesCount; ++k) mol[k] = molar(solutes[positions[k]]);
    return mol;
}

SpeciesMolar speciesAt(double H, double B, double C, double KB, double K1, double K2) {
    // Common denominator of the carbonate fractions: their numerators H², K1·H and K1·K2 add up to
    // q, so the three species add up to C.
    const double q = H * H + K1 * H + K1 * K2;
    SpeciesMolar at;
    at[OH] = chk::div(Kw, H);
    at[H3BO3] = chk::div(B * H, H + KB);
    // Taken as the remainder so that total borate stays B; at H = KB each form holds half.
    at[H2BO3] = B - at[H3BO3];
    at[H2CO3] = chk::div(C * H * H, q);
    at[HCO3] = chk::div(C * K1 * H, q);
    at[CO3] = chk::div(C * K1 * K2, q);
    return at;
}

double totalConcentration(const colSolutes& solutes) {
    double total = 0;
    for (const Solute& solute : solutes) total += solute.Concentration;
    return total;
}

void writeSpecies(Stream& stream, const SpeciesPositions& positions, const SpeciesMolar& mol, double pH) {
    colSolutes& solutes = stream.Solute();
    std::array<double, SpeciesCount> mgPerL;
    for (std::size_t k = 0; k < SpeciesCount; ++k)
        mgPerL[k] = chk::finite(mol[k] * solutes[positions[k]].Molecular_Weight() * 1000.0, "concentration");
    stream.pH = pH;
    // Touches only the six species; AdjustpH writes its dosed ion itself afterwards.
    for (std::size_t k = 0; k < SpeciesCount; ++k) solutes[positions[k]].Concentration = mgPerL[k];
}

double startingpH(double streamPH, double hydroxide) {
    // pH = 14 + log10(OH), matching Kw = 1e-14: at the threshold, −5.7 + 14 gives pH 8.3. The
    // comparison also keeps zero and negative hydroxide away from the logarithm.
    if (hydroxide >= HydroxideThreshold) return chk::log10(hydroxide, "hydroxide") + 14.0;
    return streamPH > 0 ? streamPH : NeutralpH;
}

}  // namespace chemistry

}  // namespace drev::engine
