// The hand-off of a nanofiltration element's charged solutes to the ion transport
// solver: which solutes go, in which units, where the results return, and the
// nanofiltration element as a whole.
#include "drev/engine/ion_handoff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/test/conservation_engine.h"
#include "drev/test/element_test_support.h"

namespace drev::engine {
namespace {

using element_testing::ElementRig;

constexpr double kMinutesPerDay = 1440;

// B values of a nanofiltration membrane, gpm/ft² (×1440 = gfd): monovalent ions pass
// easily (Na 7 gfd), divalent ones hardly (SO4 0.3 gfd).
void setNanofiltrationMembrane(Membrane& m, const std::string& id) {
    m.ID = id;
    m.A_value = 0.0003;   // 0.43 gfd/psi
    m.Fouling_Factor = 1.0;
    m.PercentPolysulfoneSolids = 16;
    m.A_TCF_Factor_Lo = m.A_TCF_Factor_Hi = 2640;
    m.B_TCF_Factor_Lo = m.B_TCF_Factor_Hi = 0;   // B values as given at every temperature
    m.pH_CalcType = 0;
    for (colBvalues* list : {&m.B_value_Na_stream, &m.B_value_Mg_stream, &m.B_value_Ca_stream})
        for (Bvalue& b : *list) b.Value = 0;
    const std::pair<const char*, double> values[] = {
        {"NA", 7 / kMinutesPerDay},     {"K", 8 / kMinutesPerDay},     {"MG", 0.4 / kMinutesPerDay},
        {"CA", 0.5 / kMinutesPerDay},   {"SR", 0.5 / kMinutesPerDay},  {"CL", 9 / kMinutesPerDay},
        {"SO4", 0.3 / kMinutesPerDay},  {"HCO3", 4 / kMinutesPerDay},  {"CO3", 0.4 / kMinutesPerDay},
        {"OH", 9 / kMinutesPerDay},     {"H2BO3", 4 / kMinutesPerDay}, {"H2CO3", 1e-3},
        {"H3BO3", 3e-3},                {"SIO2", 2e-4}};
    for (const auto& [name, value] : values)
        for (colBvalues* list : {&m.B_value_Na_stream, &m.B_value_Mg_stream, &m.B_value_Ca_stream})
            list->Item(name).Value = value;
}

// An element rig with the nanofiltration membrane, the working feed made as the element
// makes it (feed less bypass) and the membrane's B values computed at it.
struct HandoffRig : ElementRig {
    ChargedIonHandoff handoff;
    Stream working{components};
    std::vector<double> beta;

    HandoffRig() {
        setNanofiltrationMembrane(membrane, "NFX-400");
        type.Bypass_Flow_Factor = 0;
    }

    void prepare(element_testing::Composition mgPerL, double polarization = 1.1) {
        feedWith(mgPerL, 40, 100);
        working.copy_from(feed);
        membrane.Feed_Stream = &working;
        membrane.CalculateDms();
        beta.assign(static_cast<std::size_t>(components.Count()), polarization);
        // the permeate's starting composition: a tenth of the feed
        for (long i = 1; i <= feed.Solute().Count(); ++i)
            permeate.Solute().Item(i).Concentration = feed.Solute().Item(i).Concentration / 10;
    }

    void handOff(double flux) { handoff.solve_charged_ions(element, working, flux, beta); }
    // Position (1-based) of a solute in the run's list.
    int position(const char* id) const {
        int i = 0;
        for (const Component& component : components) {
            ++i;
            if (component.ID == id) return i;
        }
        return 0;
    }
};

constexpr double kFlux = 15 / kMinutesPerDay;   // 15 gfd in gpm/ft²

TEST(IonHandoff, HandsOverChargedSolutesAboveOneMilligramPerLitreInListOrder) {
    HandoffRig rig;
    // CO3 at exactly 1 mg/L and OH below stay out; H2CO3 and SIO2 are neutral.
    rig.prepare({{"NA", 300}, {"MG", 30}, {"CA", 80}, {"CL", 400}, {"SO4", 200}, {"HCO3", 200},
                 {"CO3", 1.0}, {"OH", 0.5}, {"H2CO3", 10}, {"SIO2", 20}});
    const double co3 = rig.c(rig.permeate, "CO3"), oh = rig.c(rig.permeate, "OH");
    const double h2co3 = rig.c(rig.permeate, "H2CO3"), sio2 = rig.c(rig.permeate, "SIO2");

    rig.handOff(kFlux);

    const ComplexIonicCalc& solver = rig.handoff.Solver();
    const std::vector<const char*> handed = {"NA", "MG", "CA", "CL", "SO4", "HCO3"};   // list order
    ASSERT_EQ(solver.SpeciesCount(), static_cast<int>(handed.size()));
    for (std::size_t k = 0; k < handed.size(); ++k) {
        const int e = static_cast<int>(k) + 1;
        const Solute& s = rig.working.Solute().Item(handed[k]);
        EXPECT_EQ(solver.SpeciesCharge[e], s.Ionic_Charge()) << handed[k];
        EXPECT_DOUBLE_EQ(solver.FeedMolar[e], s.Concentration / s.Molecular_Weight()) << handed[k];
        EXPECT_DOUBLE_EQ(solver.SpeciesB[e], rig.membrane.Dm(rig.position(handed[k])) * kMinutesPerDay)
            << handed[k];
        EXPECT_EQ(solver.PolarizationFactor[e], 1.1);
        EXPECT_EQ(solver.SpeciesDiffusivity[e], s.Diffusion_Constant());
        // each result returns to its own solute: mg/L = g/mol × mmol/L
        EXPECT_DOUBLE_EQ(rig.c(rig.permeate, handed[k]), s.Molecular_Weight() * solver.PermeateMolar[e])
            << handed[k];
    }
    EXPECT_EQ(rig.c(rig.permeate, "CO3"), co3);
    EXPECT_EQ(rig.c(rig.permeate, "OH"), oh);
    EXPECT_EQ(rig.c(rig.permeate, "H2CO3"), h2co3);
    EXPECT_EQ(rig.c(rig.permeate, "SIO2"), sio2);
}

TEST(IonHandoff, FlowsAndFluxGoPerDayAndTheAreaInSquareFeet) {
    HandoffRig rig;
    rig.prepare({{"NA", 300}, {"CL", 463}});
    rig.handOff(kFlux);
    const ComplexIonicCalc& solver = rig.handoff.Solver();
    EXPECT_DOUBLE_EQ(solver.FeedFlowPerDay(), 40 * kMinutesPerDay);   // gpd
    EXPECT_DOUBLE_EQ(solver.FluxPerDay(), 15);                         // gfd
    EXPECT_DOUBLE_EQ(solver.ElementArea, 37 * 10.764);                 // ft²
}

TEST(IonHandoff, FeedWithoutIonsAboveOneMilligramLeavesThePermeateAlone) {
    HandoffRig rig;
    rig.prepare({{"NA", 0.9}, {"CL", 1.0}, {"H2CO3", 30}, {"SIO2", 20}});
    std::vector<double> before;
    for (const Solute& s : rig.permeate.Solute()) before.push_back(s.Concentration);

    rig.handOff(kFlux);

    EXPECT_EQ(rig.handoff.Solver().SpeciesCount(), 0) << "the solver was not called";
    std::size_t i = 0;
    for (const Solute& s : rig.permeate.Solute()) EXPECT_EQ(s.Concentration, before[i++]) << s.ID;
}

// The permeate of an ion cannot exceed its feed: here a feed of ions far from
// electroneutral (Cl is 1 meq/L against 20 meq/L Na) would otherwise give the chloride a
// permeate twice its feed.
TEST(IonHandoff, NoPermeateConcentrationExceedsTheWorkingFeed) {
    HandoffRig rig;
    rig.prepare({{"NA", 460}, {"CL", 35.45}});
    rig.handOff(kFlux);
    for (const char* id : {"NA", "CL"}) {
        EXPECT_LE(rig.c(rig.permeate, id), rig.c(rig.working, id)) << id;
        EXPECT_GT(rig.c(rig.permeate, id), 0.0) << id;
    }
    EXPECT_EQ(rig.c(rig.permeate, "CL"), rig.c(rig.working, "CL"));
}

// A run with `n` charged species, each at 10 mg/L, and one neutral species.
struct ManyIons {
    std::vector<std::string> names;
    std::vector<element_testing::Species> species;
    explicit ManyIons(int n) {
        for (int i = 0; i < n; ++i) names.push_back("ION" + std::to_string(i));
        for (int i = 0; i < n; ++i)
            species.push_back({names[static_cast<std::size_t>(i)].c_str(), i % 2 ? -1 : 1, 30, 1.0});
        species.push_back({"H2CO3", 0, 62.025, 1.91});
    }
};

void handOffManyIons(int n, int solutesAtTenMgPerL) {
    ManyIons ions(n);
    colComponents components = element_testing::makeComponents(ions.species);
    Membrane membrane(components);
    for (Bvalue& b : membrane.B_value_Na_stream) b.Value = 5 / kMinutesPerDay;
    for (Bvalue& b : membrane.B_value_Mg_stream) b.Value = 5 / kMinutesPerDay;
    for (Bvalue& b : membrane.B_value_Ca_stream) b.Value = 5 / kMinutesPerDay;
    ElementType type;
    element_testing::setEightInchConstruction(type);
    Stream feed(components), permeate(components), concentrate(components);
    feed.flow = 40;
    feed.temperature = 25;
    feed.pH = 7;
    for (int i = 1; i <= solutesAtTenMgPerL; ++i) {
        feed.Solute().Item(i).Concentration = 10;
        permeate.Solute().Item(i).Concentration = 5;
    }
    membrane.Feed_Stream = &feed;
    membrane.CalculateDms();
    Element element;
    element.ElementType = &type;
    element.Membrane = &membrane;
    element.Feed_Stream = &feed;
    element.Permeate_Stream = &permeate;
    element.Concentrate_Stream = &concentrate;
    std::vector<double> beta(static_cast<std::size_t>(components.Count()), 1.1);
    ChargedIonHandoff handoff;
    handoff.solve_charged_ions(element, feed, kFlux, beta);
    EXPECT_EQ(handoff.Solver().SpeciesCount(), solutesAtTenMgPerL);
}

template <class Call>
void expectError(long number, Call&& call) {
    try {
        call();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, number) << e.Description;
    }
}

TEST(IonHandoff, FifteenIonsAreAcceptedASixteenthIsNot) {
    handOffManyIons(16, 15);
    expectError(err::SubscriptOutOfRange, [] { handOffManyIons(16, 16); });
}

TEST(IonHandoff, MoreThanThirtySolutesAreRefused) {
    // 30 ions and one neutral solute: 31 solutes in the run.
    expectError(err::SubscriptOutOfRange, [] { handOffManyIons(30, 2); });
}

TEST(IonHandoff, ZeroMolecularWeightIsAnArithmeticError) {
    std::vector<element_testing::Species> species = element_testing::waterSpecies();
    species[0].molarMass = 0;   // NA
    HandoffRig rig;
    colComponents components = element_testing::makeComponents(species);
    Stream feed(components), permeate(components);
    feed.Solute().Item("NA").Concentration = 100;
    feed.Solute().Item("CL").Concentration = 150;
    rig.element.Feed_Stream = &feed;
    rig.element.Permeate_Stream = &permeate;
    rig.beta.assign(static_cast<std::size_t>(components.Count()), 1.1);
    expectError(err::DivisionByZero, [&] { rig.handoff.solve_charged_ions(rig.element, feed, kFlux, rig.beta); });
}

// ------------------------------------------------------------ the nanofiltration element

const element_testing::Composition kBrackishWater = {
    {"NA", 300}, {"K", 10},  {"MG", 30},  {"CA", 80},   {"CL", 400},
    {"SO4", 200}, {"HCO3", 200}, {"CO3", 1}, {"H2CO3", 10}, {"SIO2", 15}};

struct NanofiltrationElement : HandoffRig {
    NanofiltrationElement() {
        element.ChargedIons = &handoff;
        feedWith(kBrackishWater, 40, 100);
        for (Solute& s : permeate.Solute()) s.Concentration = 0;
    }
    double rejection(const char* id) const { return 1 - c(permeate, id) / c(feed, id); }
};

TEST(NanofiltrationElement, RejectsDivalentIonsMoreThanMonovalentOnes) {
    NanofiltrationElement rig;
    ASSERT_EQ(rig.run(true), element_status::Solved);
    ASSERT_GT(rig.handoff.Solver().SpeciesCount(), 0) << "the ion model was used";

    for (const char* divalent : {"SO4", "CA", "MG"})
        for (const char* monovalent : {"NA", "CL"})
            EXPECT_GT(rig.rejection(divalent), rig.rejection(monovalent)) << divalent << " vs " << monovalent;
    // a nanofiltration element rejects most of the hardness and sulfate
    EXPECT_GT(rig.rejection("SO4"), 0.8);
    EXPECT_LT(rig.rejection("NA"), 0.8);

    // flow and every species balance over the element (the concentrate closes them)
    test::conservation::expectBalance(rig.feed, rig.permeate, rig.concentrate, "element",
                                      {test::conservation::InMemory.relative, 0});
    for (const Solute& s : rig.concentrate.Solute()) EXPECT_GE(s.Concentration, 0.0) << s.ID;
    // flux within the element's cap of 0.0694 gpm/ft² and positive at 100 psi
    EXPECT_GT(rig.flux(), 0.0);
    EXPECT_LE(rig.flux(), 0.0694);
}

TEST(NanofiltrationElement, IonModelOnlyForThePrefixWhenRefining) {
    struct Case {
        const char* membrane;
        bool refine;
        bool used;
    };
    for (const Case& c : {Case{"NFX-400", true, true}, Case{"NFX-400", false, false},
                          Case{"nfx-400", true, false}, Case{"XNFX-400", true, false}}) {
        NanofiltrationElement rig;
        rig.membrane.ID = c.membrane;
        rig.run(c.refine);
        EXPECT_EQ(rig.handoff.Solver().SpeciesCount() > 0, c.used) << c.membrane << " refine " << c.refine;
    }
}

}  // namespace
}  // namespace drev::engine
