#pragma once
/// Membrane: one membrane type of the system, shared by every element that uses it.
///
/// Water transport: A value (gpm/(ft²·psi)), its temperature coefficients, the fouling
/// factor and the polysulfone solids content; the element's permeability model uses them.
///
/// Solute transport (solution-diffusion): C_p = C_f · B / (B + J). The membrane holds three
/// reference lists of B values, measured in a sodium-, a magnesium- and a calcium-dominated
/// water. `CalculateDms` weights them by the feed's Na, Mg and Ca content and applies the pH
/// and temperature factors, giving one B value per solute (`Dm`, in the unit of the flux
/// J, gpm/ft²). `perform_calculations` then lets cations and anions pass only as
/// electroneutral salt pairs, the least permeable ions paired first, each pair with the
/// salt coefficient Bs = (zc − za) / (zc/Dm_a − za/Dm_c); the passage of Mg, Ca, Sr and Ba is
/// shared among them in proportion to M·Dm; neutral solutes pass on their own.
///
/// Everything per solute is indexed by the component's position in the run's component
/// list, which is also its position in the solute list of every stream of the run.
///
/// Sources: C_p = C_f · B / (B + J) is the solution-diffusion model (Lonsdale, Merten &
/// Riley 1965, J. Appl. Polym. Sci. 9, 1341); Bs is the Nernst–Hartley form of a salt's
/// diffusivity with B values in place of diffusion constants. The weights of the reference
/// waters, the boron temperature coefficient, the pH and silica factors
/// (membrane_constants) and the sharing of the divalent cations are empirical fits and
/// rules, source unknown; range of validity not stated by the source (pH type 2 holds the
/// pH within 5.5 … 8 and the osmotic pressure below 200 psi).
#include <cmath>
#include <cstddef>
#include <limits>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "drev/base/checked.h"
#include "drev/engine/keyed_lists.h"
#include "drev/engine/last_value.h"

namespace drev::engine {

class Stream;
class Component;

/// One B value of one component in one reference water.
class Bvalue {
public:
    engine::Component* Component = nullptr;   // the run's component; not owned
    double Value = 0;                         // B value, gpm/ft² (the unit of the flux)
    std::string ID;                           // the component's ID, the key in its list
};

namespace membrane_constants {
/// Weights of the reference waters per mmol/L of the dominating cation.
inline constexpr double MagnesiumWeight = 6.6;
inline constexpr double CalciumWeight = 10.4;
inline constexpr double SodiumWeight = 2.0;
/// Arrhenius coefficient of boric acid's B value (K), the same for every membrane.
inline constexpr double BoronTemperatureCoefficient = 5800.0;
/// pH type 1: polynomial factor below this pH, no pH dependence at or above it.
inline constexpr double NeutralpH = 7.0;
/// pH type 2: osmotic pressure capped at 200 psi, pH held within 5.5 … 8.
inline constexpr double OsmoticPressureCap = 200.0;   // psi
inline constexpr double LowestpH = 5.5;
inline constexpr double HighestpH = 8.0;
/// pH type 2, silica: factor 0.85037 above 35 psi, 1.30183 − 0.012899·π at or below.
inline constexpr double SilicaOsmoticThreshold = 35.0;   // psi
inline constexpr double SilicaHighFactor = 0.85037;
inline constexpr double SilicaIntercept = 1.30183;
inline constexpr double SilicaSlope = 0.012899;          // per psi
}  // namespace membrane_constants

/// Solution-diffusion passage C_p / C_f = B / (B + J) at flux J (B and J in gpm/ft²).
/// A coefficient of 0 passes nothing, also at J = 0, where the ratio would be 0/0.
inline double solution_diffusion_passage(double B, double flux) {
    if (B == 0) return 0;
    const double sum = B + flux;
    const double passage = B / sum;
    // A finite quotient of a nonzero B by a finite sum passes every check of the division
    // (B and J are then finite and the sum is not 0); anything else is checked in full.
    if (std::fabs(passage) <= std::numeric_limits<double>::max() && std::fabs(sum) <= std::numeric_limits<double>::max())
        [[likely]] return passage;
    return chk::div(B, sum, "solute passage (B + J)");
}

/// For the many passages at one flux: a positive flux up to PlainPassageLimit gives every
/// B above 0 and up to that limit a sum above 0 and finite, and so a quotient B / (B + J)
/// that passes every check (it lies between 0 and 1). `plainPassageFlux` tells whether a
/// flux is such; `passageAtPlainFlux` is solution_diffusion_passage at such a flux, the
/// plain quotient for such a B and the checked passage for any other.
inline constexpr double PlainPassageLimit = 1e300;   // gpm/ft²
inline bool plainPassageFlux(double flux) { return flux > 0 && flux <= PlainPassageLimit; }
inline double passageAtPlainFlux(double B, double flux) {
    if (B > 0 && B <= PlainPassageLimit) [[likely]]
        return B / (B + flux);
    return solution_diffusion_passage(B, flux);
}

class Membrane {
public:
    /// Builds the three B-value lists (one entry per component, Value 0), classifies the
    /// components into cations, anions and neutral solutes, and finds Mg, Ca, Sr, Ba, Na,
    /// H3BO3 and SiO2 by their IDs (letter case ignored; the later one wins).
    explicit Membrane(const colComponents& components);
    Membrane(const Membrane&) = delete;
    Membrane& operator=(const Membrane&) = delete;

    Stream* Feed_Stream = nullptr;       // stream at which B values and permeate are evaluated; not owned
    Stream* Permeate_Stream = nullptr;   // stream whose concentrations perform_calculations writes; not owned
    std::string ID;                      // membrane identifier from the system document
    double Pressure_Limit = 0;           // psi; stored only
    colBvalues B_value_Ca_stream;        // B values in the Ca reference water, gpm/ft²
    colBvalues B_value_Mg_stream;        // B values in the Mg reference water, gpm/ft²
    colBvalues B_value_Na_stream;        // B values in the Na reference water, gpm/ft²
    double A_value = 0;                  // water permeability, gpm/(ft²·psi)
    double Initial_Performance_Factor = 0;   // stored only
    double leakage_factor = 0;           // stored only
    double Fouling_Factor = 0;           // multiplies the water permeability (1 = clean)
    double PercentPolysulfoneSolids = 0; // %; above 15 the "high solids" permeability row
    double A_TCF_Factor_Lo = 0;          // K, A value temperature coefficient at or below 25 °C
    double A_TCF_Factor_Hi = 0;          // K, A value temperature coefficient above 25 °C
    double B_TCF_Factor_Lo = 0;          // K, B value temperature coefficient at or below 25 °C
    double B_TCF_Factor_Hi = 0;          // K, B value temperature coefficient above 25 °C
    double pH_A = 0;                     // coefficients of the pH and osmotic dependence of B
    double pH_B = 0;
    double pH_C = 0;
    double pH_D = 0;
    double pH_E = 0;
    double pH_F = 0;
    double pH_G = 0;
    std::int32_t pH_CalcType = 0;        // 0 none, 1 polynomial below pH 7, 2 logistic

    /// Writes the concentration of every solute of `Permeate_Stream` from `Feed_Stream` at
    /// the water flux (gpm/ft²), with the `Dm` of the last `CalculateDms`. Nothing else of
    /// either stream changes. Raises error 91 when a stream is not set, error 9 when a
    /// stream holds fewer solutes than the run has components.
    void perform_calculations(double flux);
    /// The same for concentrations held in arrays by solute position − 1 (mg/L): the
    /// permeate's are written from the feed's; `charge` and `molarMass` are the solutes',
    /// every molar mass checked by the caller (chk::divisor), `perMolarMass` their
    /// reciprocals 1/M, `neutral` the positions − 1 whose charge is 0, in order. Error 9
    /// when an array holds fewer solutes than the run has components.
    void perform_calculations(double flux, std::span<const double> feed, std::span<double> permeate,
                              std::span<const int> charge, std::span<const double> molarMass,
                              std::span<const double> perMolarMass, std::span<const std::size_t> neutral);
    /// Copies Dm of solutes 1..n into CalculatedBvalues[1..n] (position 0 is not used);
    /// error 9 when the array has no room for position n.
    void RetrieveIonicDms(std::span<double> CalculatedBvalues) const;
    /// One B value per solute at the conditions of `Feed_Stream` (composition weighting,
    /// pH type, temperature), then sorts the cation and anion lists ascending by it.
    void CalculateDms();
    /// Sorts the first array_size entries of a list of solute positions (1-based values)
    /// ascending by the Dm of the solute each entry names (exchange sort with a strict
    /// comparison: two entries of equal Dm are never swapped with each other directly).
    void sort_ion_array_by_Dm(std::vector<int>& array_name, int array_size) const;

    // Read access to the state set up at construction and by CalculateDms.
    int CationCount() const { return static_cast<int>(CationIndex_.size()); }
    int AnionCount() const { return static_cast<int>(AnionIndex_.size()); }
    int NeutralCount() const { return NeutralCount_; }
    /// Solute positions (1-based) of the cations and anions, in the order of the last sort.
    const std::vector<int>& CationIndex() const { return CationIndex_; }
    const std::vector<int>& AnionIndex() const { return AnionIndex_; }
    /// Solute positions (1-based) of the species the model treats specially; 0 when absent.
    int MgIndex() const { return MgIndex_; }
    int CaIndex() const { return CaIndex_; }
    int NaIndex() const { return NaIndex_; }
    int SrIndex() const { return SrIndex_; }
    int BaIndex() const { return BaIndex_; }
    int BoricAcidIndex() const { return BoricAcidIndex_; }
    int SilicaIndex() const { return SilicaIndex_; }
    /// Dm of solute position i (1-based), gpm/ft²; error 9 outside 1..n.
    double Dm(int position) const;
    /// c/MW (mmol/L) of each solute of the feed of the last perform_calculations, by
    /// solute position − 1, or of the last CalculateDms when that came later.
    std::span<const double> feed_molar() const { return molar_; }

private:
    template <class Feed, class Permeate>
    void passSolutes(const Feed& fed, Permeate& passed, double flux, std::span<const std::size_t> neutral);
    Stream& feed() const;       // error 91 when Feed_Stream is not set
    Stream& permeate() const;   // error 91 when Permeate_Stream is not set

    std::vector<int> CationIndex_;   // 1-based solute positions
    std::vector<int> AnionIndex_;
    int NeutralCount_ = 0;
    int MgIndex_ = 0, CaIndex_ = 0, NaIndex_ = 0, SrIndex_ = 0, BaIndex_ = 0;
    int BoricAcidIndex_ = 0, SilicaIndex_ = 0;
    std::vector<double> Dm_;         // Dm_[i − 1] of solute position i, gpm/ft²

    // Working arrays of perform_calculations and CalculateDms, sized once at construction.
    std::vector<double> molar_;      // M(i) = c/MW of the feed
    std::vector<double> passing_;    // Q(i), molar permeate accumulated by the pairing
    // By solute position − 1: a cation's or an anion's place in its list as the
    // components give it (before any sort by Dm); 0 for a neutral solute.
    std::vector<std::size_t> ionSlot_;
    // Bs of the pair of a cation and an anion by their places (cation · anions + anion),
    // gpm/ft²; NaN until the pair is first formed after CalculateDms.
    std::vector<double> saltPairs_;
    // The entries of saltPairs_ formed since the last CalculateDms, which it resets: a
    // solve forms a few pairs of the n² (one per ion used up in the pairing).
    std::vector<std::size_t> formedSaltPairs_;
    // The temperature factors of the B values (of the coefficients and the temperature):
    // the membrane's elements see few temperatures.
    LastValue<3> saltTemperatureFactor_, boronTemperatureFactor_;
};

}  // namespace drev::engine
