#pragma once
// One spiral-wound element wired to its streams, with a membrane and a construction of
// plausible size (an 8-inch brackish element of 37 m²), for the membrane and element tests.
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "drev/engine/element_type.h"
#include "drev/engine/keyed_lists.h"
#include "drev/engine/membrane.h"
#include "drev/engine/spiral_wound_element.h"
#include "drev/engine/stream.h"

namespace drev::engine::element_testing {

struct Species {
    const char* id;
    int charge;
    double molarMass;   // g/mol
    double diffusion;   // 1e-9 m²/s, at 25 °C and infinite dilution
};

// The species of a water analysis with the identifiers the stream chemistry expects.
inline const std::vector<Species>& waterSpecies() {
    static const std::vector<Species> species = {
        {"NA", 1, 22.99, 1.334},     {"K", 1, 39.098, 1.957},    {"MG", 2, 24.305, 0.706},
        {"CA", 2, 40.08, 0.792},     {"SR", 2, 87.62, 0.791},    {"CL", -1, 35.453, 2.032},
        {"SO4", -2, 96.06, 1.065},   {"HCO3", -1, 61.017, 1.185}, {"CO3", -2, 60.009, 0.923},
        {"OH", -1, 17.007, 5.273},   {"H2BO3", -1, 60.83, 1.07}, {"H2CO3", 0, 62.025, 1.91},
        {"H3BO3", 0, 61.83, 1.07},   {"SIO2", 0, 60.08, 1.0}};
    return species;
}

inline colComponents makeComponents(const std::vector<Species>& species = waterSpecies()) {
    colComponents components;
    for (const Species& s : species)
        components.Add(s.id, static_cast<std::int16_t>(s.charge), s.molarMass, s.diffusion);
    return components;
}

using Composition = std::initializer_list<std::pair<const char*, double>>;   // mg/L

// 2000 mg/L sodium chloride.
inline constexpr double NaClSodium = 2000.0 * 22.99 / (22.99 + 35.453);
inline constexpr double NaClChloride = 2000.0 - NaClSodium;

// Seawater (about 35 g/L) and a hard brackish well water, mg/L.
inline const Composition seawater = {{"NA", 10781}, {"K", 399}, {"MG", 1284}, {"CA", 412},
                                     {"SR", 8},     {"CL", 19353}, {"SO4", 2712}, {"HCO3", 105},
                                     {"CO3", 14},   {"H2CO3", 2},  {"H3BO3", 25}};
inline const Composition brackish = {{"NA", 450},  {"K", 10},    {"MG", 60},    {"CA", 160},
                                     {"SR", 2},    {"CL", 700},  {"SO4", 480},  {"HCO3", 300},
                                     {"CO3", 1},   {"H2CO3", 20}, {"H3BO3", 1.5}, {"SIO2", 22}};

// B values (gpm/ft²) of a brackish membrane in its Na reference water; the Mg and Ca waters
// pass the salts a little less.
inline void setBrackishMembrane(Membrane& m) {
    m.A_value = 0.000118;   // 0.17 gfd/psi
    m.Fouling_Factor = 1.0;
    m.PercentPolysulfoneSolids = 16;
    m.A_TCF_Factor_Lo = 2640;
    m.A_TCF_Factor_Hi = 2640;
    m.B_TCF_Factor_Lo = 3000;
    m.B_TCF_Factor_Hi = 3000;
    const std::pair<const char*, double> values[] = {
        {"NA", 3.0e-5},  {"K", 3.5e-5},    {"MG", 1.0e-5}, {"CA", 1.0e-5},    {"SR", 1.0e-5},
        {"CL", 3.0e-5},  {"SO4", 0.6e-5},  {"HCO3", 2.5e-5}, {"CO3", 0.6e-5}, {"OH", 3.0e-5},
        {"H2BO3", 2e-5}, {"H2CO3", 1e-3},  {"H3BO3", 3e-4}, {"SIO2", 2e-5}};
    for (const auto& [id, value] : values) {
        m.B_value_Na_stream.Item(id).Value = value;
        m.B_value_Mg_stream.Item(id).Value = 0.8 * value;
        m.B_value_Ca_stream.Item(id).Value = 0.7 * value;
    }
}

// A seawater membrane: lower A value and B values.
inline void setSeawaterMembrane(Membrane& m) {
    setBrackishMembrane(m);
    m.A_value = 0.000035;   // 0.05 gfd/psi
    for (colBvalues* list : {&m.B_value_Na_stream, &m.B_value_Mg_stream, &m.B_value_Ca_stream})
        for (Bvalue& b : *list) b.Value *= 0.3;
}

inline void setEightInchConstruction(ElementType& t) {
    t.ID = "8-inch";
    t.Bypass_Flow_Factor = 0.01;
    t.Polarization_Coefficient = 0.065;
    t.Polarization_Exponent = 0.875;
    t.Pressure_Drop_Coefficient = 3.4;
    t.Pressure_Drop_Exponent = -0.3;
    t.Path_Length = 1.0;            // m
    t.Leaf_Length = 0.5;
    t.Brine_Thickness = 0.00071;    // m (28 mil spacer)
    t.Effective_Surface_Area = 37;  // m²
}

struct ElementRig {
    colComponents components = makeComponents();
    ElementType type;
    Membrane membrane{components};
    Stream feed{components};
    Stream permeate{components};
    Stream concentrate{components};
    Element element;

    ElementRig() {
        setEightInchConstruction(type);
        setBrackishMembrane(membrane);
        element.ElementType = &type;
        element.Membrane = &membrane;
        element.Feed_Stream = &feed;
        element.Permeate_Stream = &permeate;
        element.Concentrate_Stream = &concentrate;
        feedWith({{"NA", NaClSodium}, {"CL", NaClChloride}});
    }

    // Sets the feed: composition (others 0), flow gpm, pressure psig, °C, pH.
    void feedWith(Composition mgPerL, double flow = 46, double pressure = 225,
                  double temperature = 25, double pH = 7.5) {
        for (Solute& s : feed.Solute()) s.Concentration = 0;
        for (const auto& [id, value] : mgPerL) feed.Solute().Item(id).Concentration = value;
        feed.flow = flow;
        feed.Pressure = pressure;
        feed.temperature = temperature;
        feed.pH = pH;
        permeate.Pressure = 0;
    }

    std::int16_t run(bool refine = false) { return element.perform_calculations(refine); }

    double area() const { return type.Effective_Surface_Area * 10.764; }   // ft²
    double flux() const { return permeate.flow / area(); }                  // gpm/ft²
    double c(const Stream& s, const char* id) const { return s.Solute().Item(id).Concentration; }
};

}  // namespace drev::engine::element_testing
