#pragma once
// Waters for the stream tests: a component list of the usual species, streams filled
// by species name, molar totals and a snapshot to show that a stream did not change.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drev/base/error.h"
#include "drev/engine/keyed_lists.h"
#include "drev/engine/stream.h"

namespace drev::engine::stream_testing {

struct SpeciesData {
    const char* id;
    int charge;
    double molarMass;   // g/mol
};

// The species of a typical analysis, with the identifiers the engine's chemistry expects.
inline const std::vector<SpeciesData>& standardSpecies() {
    static const std::vector<SpeciesData> species = {
        {"NA", 1, 22.99},    {"CA", 2, 40.08},    {"MG", 2, 24.305},   {"CL", -1, 35.453},
        {"SO4", -2, 96.06},  {"HCO3", -1, 61.017}, {"CO3", -2, 60.009}, {"H2CO3", 0, 62.025},
        {"OH", -1, 17.007},  {"H3BO3", 0, 61.83},  {"H2BO3", -1, 60.83}, {"SIO2", 0, 60.08}};
    return species;
}

inline colComponents makeComponents(const std::vector<SpeciesData>& species = standardSpecies()) {
    colComponents components;
    for (const SpeciesData& s : species)
        components.Add(s.id, static_cast<std::int16_t>(s.charge), s.molarMass, 1.0e-9);
    return components;
}

// The standard species with some identifiers replaced or left out.
inline std::vector<SpeciesData> speciesWith(std::initializer_list<std::pair<const char*, const char*>> renames) {
    std::vector<SpeciesData> species;
    for (SpeciesData s : standardSpecies()) {
        bool drop = false;
        for (const auto& [from, to] : renames) {
            if (std::string(s.id) == from) {
                if (to == nullptr) drop = true;
                else s.id = to;
            }
        }
        if (!drop) species.push_back(s);
    }
    return species;
}

using Analysis = std::vector<std::pair<const char*, double>>;   // mg/L by solute key

inline void fill(Stream& stream, const Analysis& mgPerL,
                 double pH = 7.0, double temperature = 25.0, double flow = 100.0, double pressure = 150.0) {
    for (const auto& [key, value] : mgPerL) stream.Solute().Item(key).Concentration = value;
    stream.pH = pH;
    stream.temperature = temperature;
    stream.flow = flow;
    stream.Pressure = pressure;
}

inline double molarOf(const Stream& stream, const char* key) {
    const Solute& s = stream.Solute().Item(key);
    return s.Concentration / (s.Molecular_Weight() * 1000.0);
}
inline double totalCarbonate(const Stream& s) {
    return molarOf(s, "H2CO3") + molarOf(s, "HCO3") + molarOf(s, "CO3");
}
inline double totalBorate(const Stream& s) { return molarOf(s, "H3BO3") + molarOf(s, "H2BO3"); }

// The error number an action raises, 0 when it raises none.
template <class Action>
long errorNumber(Action&& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.Number;
    }
    return 0;
}

struct StreamState {
    double flow, pH, temperature, Pressure;
    std::vector<double> concentrations;
    bool operator==(const StreamState&) const = default;
};
inline StreamState stateOf(const Stream& s) {
    StreamState state{s.flow, s.pH, s.temperature, s.Pressure, {}};
    for (const Solute& solute : s.Solute()) state.concentrations.push_back(solute.Concentration);
    return state;
}

// Checks that an action fails with the error number and leaves the stream as it was.
template <class Action>
void expectRefused(const Stream& s, long number, Action&& action, std::string_view context = {}) {
    const StreamState before = stateOf(s);
    EXPECT_EQ(errorNumber(action), number) << context;
    EXPECT_EQ(stateOf(s), before) << context;
}

// Waters from fresh to seawater, 25 °C unless stated (mg/L).
struct Water {
    const char* name;
    Analysis mgPerL;
    double pH;
    double temperature;
};
inline const std::vector<Water>& waterTable() {
    static const std::vector<Water> waters = {
        {"fresh", {{"NA", 12}, {"CA", 30}, {"MG", 6}, {"CL", 20}, {"SO4", 15}, {"HCO3", 110}, {"H2CO3", 8},
                   {"H3BO3", 0.1}, {"SIO2", 8}}, 7.4, 15.0},
        {"brackish", {{"NA", 700}, {"CA", 120}, {"MG", 45}, {"CL", 1100}, {"SO4", 300}, {"HCO3", 250},
                      {"CO3", 1}, {"H2CO3", 12}, {"H3BO3", 2}, {"SIO2", 25}}, 7.8, 25.0},
        {"acidified", {{"NA", 700}, {"CL", 1100}, {"HCO3", 40}, {"H2CO3", 180}, {"H3BO3", 2}}, 5.6, 20.0},
        {"seawater", {{"NA", 10800}, {"CA", 410}, {"MG", 1290}, {"CL", 19400}, {"SO4", 2700}, {"HCO3", 142},
                      {"CO3", 14}, {"H2CO3", 1}, {"H3BO3", 25}, {"H2BO3", 1}}, 8.1, 28.0},
        {"caustic", {{"NA", 300}, {"CL", 200}, {"HCO3", 100}, {"CO3", 60}, {"H3BO3", 5}, {"H2BO3", 3},
                     {"OH", 0.5}}, 10.3, 25.0},
    };
    return waters;
}

}  // namespace drev::engine::stream_testing

namespace drev::engine {
// Reaches the stream's private dissociation-constant fits.
struct StreamChemistryAccess {
    static double boric_acid_pKa(const Stream& s) { return s.boric_acid_pKa(); }
    static double carbonate_pK2(const Stream& s) { return s.carbonate_pK2(); }
    static double carbonic_acid_pK1(const Stream& s) { return s.carbonic_acid_pK1(); }
};
}  // namespace drev::engine
