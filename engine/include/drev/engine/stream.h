#pragma once
// The engine's process stream and its dissolved species.
//
// Units throughout: flow in US gpm, pressure in psi gauge, temperature in °C,
// concentrations in mg/L, molar masses in g/mol. Molar concentrations are formed as
// c / (M · 1000) mol/L; the ion product of water is Kw = 1E-14 at every temperature.
//
// A `Component` is one species of a run (the run's component list owns it); a `Solute`
// is that species in one stream: its concentration and a non-owning pointer to the
// shared `Component`. Every stream made from the run's component list holds one solute
// per component in the list's order, so position i means the same species in every
// stream, membrane and element of the run.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drev/base/collection.h"
#include "drev/engine/calc_object.h"

namespace drev::engine {

class colComponents;

// One dissolved species of the run, as the system document declares it.
class Component {
public:
    std::string ID;                 // short name, e.g. "HCO3" or "NA"
    std::int16_t Ionic_Charge = 0;  // signed charge number, 0 for neutral species
    double Molecular_Weight = 0;    // g/mol
    double Diffusion_Constant = 0;  // as the system document gives it; unused by streams
};

// One species in one stream. Molar mass, charge and diffusion constant are read through
// the shared component; reading them while `Component` is not set raises error 91.
class Solute {
public:
    Solute() = default;
    Solute(std::string id, engine::Component* component, double concentration)
        : ID(std::move(id)), Concentration(concentration), Component(component) {}

    double Molecular_Weight() const { return component().Molecular_Weight; }
    std::int16_t Ionic_Charge() const { return component().Ionic_Charge; }
    double Diffusion_Constant() const { return component().Diffusion_Constant; }

    std::string ID;                           // equal to its component's ID
    double Concentration = 0;                 // mg/L
    engine::Component* Component = nullptr;   // shared with the run's component list

private:
    // Error 91 when not set; the test is inline, the error out of line.
    const engine::Component& component() const {
        if (Component == nullptr) [[unlikely]]
            raiseNoComponent();
        return *Component;
    }
    [[noreturn, gnu::cold]] void raiseNoComponent() const;
};

// An identifier with a value; part of the engine's family of small records, used by
// no calculation.
class Concentration {
public:
    std::string ID;
    double Conc = 0;
};

// The solutes of one stream: one-based positions in the order of adding, each under a
// key (its ID at adding) matched without regard to case. Positions are what the models
// use in their loops; key look-ups are for the few named species.
// Errors: position outside 1..Count → 9, unknown key → 5, key added twice → 457 (the
// list is then unchanged).
class colSolutes {
public:
    using iterator = std::vector<Solute>::iterator;
    using const_iterator = std::vector<Solute>::const_iterator;

    // Appends a solute keyed by `ID`; the reference is valid until the next Add or Remove.
    engine::Solute& Add(std::string_view ID, engine::Component* Component, double Concentration);

    engine::Solute& Item(long position) { return items_[slot(position)]; }
    const engine::Solute& Item(long position) const { return items_[slot(position)]; }
    engine::Solute& Item(const CollectionIndex& index) { return items_[slot(index)]; }
    const engine::Solute& Item(const CollectionIndex& index) const { return items_[slot(index)]; }

    long Count() const { return static_cast<long>(items_.size()); }
    void Remove(const CollectionIndex& index);
    bool ContainsKey(std::string_view key) const;
    void reserve(std::size_t count);

    // Zero-based access without a range check, for the inner loops of the models.
    engine::Solute& operator[](std::size_t i) { return items_[i]; }
    const engine::Solute& operator[](std::size_t i) const { return items_[i]; }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    std::size_t slot(long position) const;
    std::size_t slot(const CollectionIndex& index) const;
    // Zero-based position of the key (case ignored), or Count when absent.
    std::size_t find(std::string_view key) const;
    // The same, trying position `hint` first with an exact comparison: streams of one
    // run hold the same solutes in the same order, so the hint nearly always hits.
    std::size_t positionOf(std::string_view key, std::size_t hint) const;
    const std::vector<std::string>& keyList() const;
    // The keys for changing: this list's own, copied first when shared.
    std::vector<std::string>& ownKeys();
    // True when both lists hold the same keys in the same order, known without comparing
    // them when the lists share their keys.
    bool sameKeys(const colSolutes& other) const;
    // Shares the keys of `other`, which this list holds in the same order.
    void shareKeys(const colSolutes& other) { keys_ = other.keys_; }
    friend class Stream;

    std::vector<engine::Solute> items_;
    // The keys in position order. Lists found to hold the same keys share one vector (the
    // streams of one run), so that copying between them compares no names; a shared vector
    // is never changed: Add and Remove first give a list its own copy.
    std::shared_ptr<std::vector<std::string>> keys_ = std::make_shared<std::vector<std::string>>();
};

// One process stream of the flowsheet: flow, pressure, temperature, pH and solutes,
// the links by which the calculation order is built, and the stream's chemistry.
class Stream final : public CalcObject {
public:
    // A stream without solutes.
    Stream() = default;
    // A stream with one solute per component of the list, in list order, all at 0 mg/L.
    explicit Stream(const colComponents& components);

    std::string_view ClassName() const override { return "Stream"; }

    // --- state (ID and CalcFlag are inherited from CalcObject) ---
    double flow = 0;          // gpm
    double pH = 0;
    double temperature = 0;   // °C
    colSolutes& Solute() { return solutes_; }
    const colSolutes& Solute() const { return solutes_; }
    CalcObject* FlowsTo = nullptr;  // unit taking this stream as inflow; not owned
    CalcObject* LoopsTo = nullptr;  // stage whose variable pump controls on it; not owned
    double Pressure = 0;      // psig
    bool EndLoop = false;     // the stream closes a recycle loop

    // --- physical properties ---
    // Kinematic viscosity, m²/s, from total dissolved solids and temperature.
    double kinematic_viscosity() const;
    // Rescales the charged solutes so that cation and anion equivalents are equal.
    void correct_charge_imbalance();
    // Osmotic pressure of the charged solutes, psi, with an osmotic coefficient from the
    // ionic strength (Debye-Hückel term) and the cation-anion pairs.
    double osmotic_pressure() const;

    // --- moving water between streams ---
    // Copies pressure, flow, temperature, pH and concentrations (not ID nor links).
    void copy_from(const Stream& source);
    // Flow-weighted blend of two inflows, then Rebalance; `first` may be this stream.
    void merge_streams(const Stream& first, const Stream& second);

    // --- water properties ---
    double Density() const { return 1000.0; }  // kg/m³
    double Viscosity() const;                   // dynamic viscosity of water, Pa·s
    double diffusivity() const;                 // m²/s; never fails (0 when it cannot be computed)

    // --- carbonate and borate chemistry ---
    // Restores the carbonate/borate equilibrium at constant totals and proton balance,
    // sets pH and rewrites "H3BO3", "H2BO3", "H2CO3", "HCO3", "CO3" and "OH".
    void Rebalance();
    // Doses "NaOH", "HCl" or "H2SO4" to reach the target pH; `dose` receives mg/L of
    // the pure chemical, or 0 when the chemical cannot move the pH that way.
    void AdjustpH(double targetpH, std::string_view chemical, double& dose);
    // Removes carbon dioxide: a fraction of the total carbonate (toEquilibrium false,
    // amount 0..1) or down to equilibrium with a gas of CO2 partial pressure `amount` atm.
    void Degasify(bool toEquilibrium, double amount);

private:
    friend struct StreamChemistryAccess;  // lets the tests reach the three fits

    // Dissociation constants of boric and carbonic acid at the stream's temperature and
    // salinity, as pK values.
    double boric_acid_pKa() const;
    double carbonate_pK2() const;
    double carbonic_acid_pK1() const;
    // The same from the stream's Σ z² c / M (mmol/L) without "OH" (the first two) and with
    // it (the third).
    double boric_acid_pKa(double chargeSquaredSum) const;
    double carbonate_pK2(double chargeSquaredSum) const;
    double carbonic_acid_pK1(double chargeSquaredSum) const;
    // Zero-based positions of "H3BO3", "H2BO3", "H2CO3", "HCO3", "CO3" and "OH" (absent:
    // the largest size_t), found once for each list of keys.
    const std::array<std::size_t, 6>& speciesPositions() const;

    colSolutes solutes_;
    // What the equilibrium keeps from call to call: the species positions with the keys
    // they were found in, and the terms of boric acid's constant that depend on the
    // temperature alone with that temperature.
    struct TemperatureTerms {
        double temperature = 0;     // °C, NaN until first computed
        double inverse = 0;         // 1573.21 / T
        double logarithm = 0;       // log10 T
        double water = 0;           // the W term of the fit
        double dielectric15 = 0;    // (E·T)^1.5
        double dielectric05 = 0;    // (E·T)^0.5
    };
    mutable std::shared_ptr<const std::vector<std::string>> speciesKeys_;
    mutable std::array<std::size_t, 6> species_{};
    mutable TemperatureTerms boricTerms_{.temperature = std::numeric_limits<double>::quiet_NaN()};
};

}  // namespace drev::engine
