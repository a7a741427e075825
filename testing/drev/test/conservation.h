#pragma once
// The conservation harness of every unit-model and plant test: what enters a unit leaves
// it, and a water carries as many positive charges as negative ones.
//
// It works on a plain description of a water — its flow and, per species, the
// concentration with the molar mass and charge its owner declares — so that it serves
// every layer without reaching a higher one. Each layer fills it from its own data:
//   conservation_engine.h  engine streams and the engine's result documents (the molar
//                          masses of the run's components, or of the system document's
//                          solute vector that the engine read);
//   conservation_model.h   data-model waters (the molar masses and charges of the
//                          configuration's components).
//
// The balances over a unit (feed = permeate + concentrate, feed1 + feed2 = output, …):
//   water       Σ flow                                     [flow unit of the caller]
//   each solute Σ flow · c          for every species no equilibrium converts
//                                                          [flow unit · mg/L]
//   carbonate   Σ flow · Σ c / M    over H2CO3, HCO3, CO3  [flow unit · mmol/L]
//   borate      Σ flow · Σ c / M    over H3BO3, H2BO3      [flow unit · mmol/L]
// Carbonate and borate species re-speciate with the pH, so only their totals pass a unit
// unchanged; hydroxide follows the pH and balances no unit.
// The charge balance of one water: Σ z · c / M over the cations equals that over the
// anions [meq/L].
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace drev::test::conservation {

// One species in one water.
struct Species {
    std::string name;            // as its owner names it: "Na" or "NA"
    double concentration = 0;    // mg/L
    double molarMass = 0;        // g/mol
    int charge = 0;              // signed charge number; 0 for a neutral species
};

// A water: its flow in the caller's unit (the same for every water of one balance) and
// its species.
struct Water {
    double flow = 0;
    std::vector<Species> species;
};

// How close a balance must close: |in − out| ≤ relative · max(|in|, |out|) + absolute.
// The absolute part serves the quantities that are zero on both sides; it is in the
// quantity's own unit (see above).
struct Tolerance {
    double relative = 0;
    double absolute = 1e-12;
};

// A unit the engine solves in one go in memory (an element, a vessel, a stage, a blend
// or split point without recycle): its concentrate is the feed less the permeate in
// double precision, so its balances close to rounding — about 1e-15 per step, some
// hundred steps through a vessel. 1e-9 is far above that and far below any real fault.
inline constexpr Tolerance InMemory{1e-9};
// Values that went through the result document's 15 significant digits, the data
// model and its unit conversions, and the carbonate re-speciation of each permeate.
inline constexpr Tolerance ThroughDocument{1e-6};
// A recycle loop: the engine stops when the outflow of its blend point is within 1 % of
// the mix of its inflows (flow and each solute), so balances around the loop close to that.
inline constexpr Tolerance RecycleLoop{1e-2};
// What that stop leaves around the loop: the blend point passes on a flow and each
// concentration within 1 % of a fresh mix of its inflows, so each quantity it passes on
// is within 1.01² − 1 of what its inflows bring. Every other unit of the loop passes on
// what it takes, so a balance over a region that holds the blend point (the pass of a
// stage recycle, the system) closes to that share of what the blend point mixes, which
// the concentrated recycle can make larger than 1 % of the region's own feed.
inline constexpr double RecycleLoopShare = 1.01 * 1.01 - 1;

// ------------------------------------------------------------------ species classes

inline bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
inline bool isCarbonate(std::string_view name) {
    return sameName(name, "H2CO3") || sameName(name, "HCO3") || sameName(name, "CO3");
}
inline bool isBorate(std::string_view name) { return sameName(name, "H3BO3") || sameName(name, "H2BO3"); }
inline bool isHydroxide(std::string_view name) { return sameName(name, "OH"); }

// ------------------------------------------------------------------ balances over a unit

// Whether the total carbonate is conserved: not over waters whose carbonate equilibrium
// with the air was set again after the calculation (the product streams after the
// post-run chemistry): the exchange of carbon dioxide changes their total.
enum class Carbonate { Conserved, ReEquilibrated };

// The conserved quantities a water carries (see the file's head), by name; the solute
// names in upper case, so that "Na" and "NA" are one species.
inline std::map<std::string, double> conservedFlows(const Water& water) {
    std::map<std::string, double> q;
    q["water"] = water.flow;
    double carbonate = 0, borate = 0;   // mmol/L
    for (const Species& s : water.species) {
        if (isCarbonate(s.name) || isBorate(s.name)) {
            if (!(s.molarMass > 0)) {
                ADD_FAILURE() << s.name << " has no molar mass";
                continue;
            }
            (isCarbonate(s.name) ? carbonate : borate) += s.concentration / s.molarMass;
        } else if (!isHydroxide(s.name)) {
            std::string key = s.name;
            for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            q[key] += water.flow * s.concentration;
        }
    }
    q["total carbonate"] = water.flow * carbonate;
    q["total borate"] = water.flow * borate;
    return q;
}

// Each conserved quantity entering that differs from the one leaving by more than
// `tolerance`, in words: the unit (`where`), the quantity, both sides and the difference.
// `loopInflows`: the inflows of the recycle loops' blend points inside the region, each
// loop adding RecycleLoopShare of what its blend point mixes to the allowance.
inline std::vector<std::string> balanceBreaches(const std::vector<Water>& in, const std::vector<Water>& out,
                                                const std::string& where, Tolerance tolerance,
                                                Carbonate carbonate = Carbonate::Conserved,
                                                const std::vector<Water>& loopInflows = {}) {
    std::map<std::string, double> entering, leaving, looped;
    for (const Water& w : in)
        for (const auto& [name, value] : conservedFlows(w)) entering[name] += value;
    for (const Water& w : out)
        for (const auto& [name, value] : conservedFlows(w)) leaving[name] += value;
    for (const Water& w : loopInflows)
        for (const auto& [name, value] : conservedFlows(w)) looped[name] += std::fabs(value);
    for (const auto& [name, value] : leaving) entering.try_emplace(name, 0.0);
    std::vector<std::string> found;
    for (const auto& [name, value] : entering) {
        if (carbonate == Carbonate::ReEquilibrated && name == "total carbonate") continue;
        const double left = leaving[name];
        const double allowed = tolerance.relative * std::max(std::fabs(value), std::fabs(left)) + tolerance.absolute +
                               RecycleLoopShare * (looped.count(name) ? looped.at(name) : 0.0);
        if (!(std::fabs(left - value) <= allowed)) {
            std::ostringstream text;
            text.precision(12);
            text << where << ": " << name << " enters " << value << " and leaves " << left << " (difference "
                 << left - value << ", allowed " << allowed << ")";
            found.push_back(text.str());
        }
    }
    return found;
}

// Each conserved quantity entering equals the one leaving within `tolerance`; a failure
// names the unit (`where`), the quantity, both sides and the difference.
inline void expectBalance(const std::vector<Water>& in, const std::vector<Water>& out, const std::string& where,
                          Tolerance tolerance, Carbonate carbonate = Carbonate::Conserved) {
    for (const std::string& breach : balanceBreaches(in, out, where, tolerance, carbonate)) ADD_FAILURE() << breach;
}

// The usual unit: one feed, a permeate and a concentrate.
inline void expectBalance(const Water& feed, const Water& permeate, const Water& concentrate,
                          const std::string& where, Tolerance tolerance, Carbonate carbonate = Carbonate::Conserved) {
    expectBalance(std::vector<Water>{feed}, std::vector<Water>{permeate, concentrate}, where, tolerance, carbonate);
}

// ------------------------------------------------------------------ charge balance of a water

// The equivalents of the cations and of the anions of a water, meq/L.
struct Charges {
    double cations = 0, anions = 0;
};

inline Charges charges(const Water& water) {
    Charges c;
    for (const Species& s : water.species) {
        if (s.charge == 0) continue;
        if (!(s.molarMass > 0)) {
            ADD_FAILURE() << s.name << " has no molar mass";
            continue;
        }
        const double meq = s.concentration * s.charge / s.molarMass;
        (meq > 0 ? c.cations : c.anions) += std::fabs(meq);
    }
    return c;
}

// A water whose ions balance: the cation and anion equivalents agree within `relative`
// of the cations' (plus `absoluteMeq` meq/L for a water of almost no ions). It applies
// to a water after the charge balance of its analysis and to what the chemistry makes of
// a balanced water; not to an analysis as entered, nor to an engine stream, whose
// permeate the ion passage and the carbonate re-speciation leave unbalanced.
inline void expectElectroneutral(const Water& water, const std::string& where, double relative,
                                 double absoluteMeq = 0) {
    const Charges c = charges(water);
    const double allowed = relative * c.cations + absoluteMeq;
    EXPECT_LE(std::fabs(c.cations - c.anions), allowed)
        << where << ": cations " << c.cations << " meq/L, anions " << c.anions << " meq/L (difference "
        << c.cations - c.anions << ", allowed " << allowed << ")";
}

}  // namespace drev::test::conservation
