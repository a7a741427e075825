// Spiral-wound element: balances, flux limits, direction of the responses, result codes,
// degenerate inputs and the hook of the nanofiltration ion model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/engine/permeability.h"
#include "drev/test/conservation_engine.h"
#include "drev/test/element_test_support.h"

// The tests stand in the namespace of their support header rather than naming it in a
// using-directive, which would reach the other files of their batch.
namespace drev::engine::element_testing {
namespace {

// Flow, every species no equilibrium converts and the carbonate and borate totals
// balance over one element to 1e-9 of the larger side (the harness's in-memory
// tolerance), without an absolute floor: what the element conserves is either absent on
// both sides or far above rounding.
constexpr test::conservation::Tolerance ElementBalance{test::conservation::InMemory.relative, 0};

void expectElementBalance(const ElementRig& rig) {
    test::conservation::expectBalance(rig.feed, rig.permeate, rig.concentrate, "element", ElementBalance);
}

TEST(Element, SodiumChlorideFeedBalancesAndStaysWithinItsLimits) {
    ElementRig rig;   // 2000 mg/L NaCl, 46 gpm, 225 psig, 25 °C, permeate at 0 psig
    ASSERT_EQ(rig.run(), element_status::Solved);

    EXPECT_NEAR(rig.feed.flow, rig.permeate.flow + rig.concentrate.flow, 1e-12);
    expectElementBalance(rig);

    EXPECT_LT(rig.c(rig.permeate, "NA"), rig.c(rig.feed, "NA"));
    EXPECT_LT(rig.c(rig.permeate, "CL"), rig.c(rig.feed, "CL"));
    EXPECT_GT(rig.c(rig.concentrate, "NA"), rig.c(rig.feed, "NA"));
    EXPECT_LE(rig.concentrate.Pressure, rig.feed.Pressure);
    EXPECT_GE(rig.concentrate.Pressure, rig.permeate.Pressure);
    EXPECT_EQ(rig.permeate.Pressure, 0);                       // an input, left as it was
    EXPECT_EQ(rig.element.WorkingFeed()->Pressure, 225);       // back at the feed pressure

    // Flux limits: 0.0694 gpm/ft² and A_eff · TMP (the flux with no osmotic pressure).
    const double A_eff =
        effective_permeability({rig.membrane.A_value, rig.membrane.PercentPolysulfoneSolids,
                                rig.type.Leaf_Length},
                               25, rig.feed.osmotic_pressure(), 225) *
        rig.membrane.Fouling_Factor;
    EXPECT_LE(rig.flux(), 0.0694);
    EXPECT_LE(rig.flux(), A_eff * 225);
    // Third cap: at most 99 % of the working feed (feed less bypass) permeates; exact
    // inequality, the cap does not bind at 46 gpm.
    EXPECT_LE(rig.permeate.flow, 0.99 * rig.element.WorkingFeed()->flow);

    // Plausible for an 8-inch brackish element at standard test conditions: 9,000 to
    // 13,000 gpd at a recovery of 10 to 20 % and a salt rejection above 99 %.
    EXPECT_GT(rig.permeate.flow * 1440, 9000);
    EXPECT_LT(rig.permeate.flow * 1440, 13000);
    EXPECT_GT(rig.permeate.flow / rig.feed.flow, 0.10);
    EXPECT_LT(rig.permeate.flow / rig.feed.flow, 0.20);
    EXPECT_LT(rig.c(rig.permeate, "CL") / rig.c(rig.feed, "CL"), 0.01);
}

struct FeedCase {
    const char* name;
    std::function<void(ElementRig&)> setUp;
};

class ElementFeeds : public ::testing::TestWithParam<FeedCase> {};

TEST_P(ElementFeeds, BalanceEveryIon) {
    ElementRig rig;
    GetParam().setUp(rig);
    ASSERT_EQ(rig.run(), element_status::Solved);
    expectElementBalance(rig);
    for (const char* id : {"NA", "MG", "CL", "SO4"})
        EXPECT_LT(rig.c(rig.permeate, id), rig.c(rig.feed, id)) << id;
    // The concentrate is saltier: its osmotic pressure exceeds the feed's.
    EXPECT_GT(rig.concentrate.osmotic_pressure(), rig.feed.osmotic_pressure());
    EXPECT_LE(rig.flux(), 0.0694);
}

INSTANTIATE_TEST_SUITE_P(
    Waters, ElementFeeds,
    ::testing::Values(
        FeedCase{"seawater",
                 [](ElementRig& r) {
                     setSeawaterMembrane(r.membrane);
                     r.feedWith(seawater, 40, 800, 25, 8.0);
                 }},
        FeedCase{"brackish_cold", [](ElementRig& r) { r.feedWith(brackish, 46, 150, 10, 7.6); }},
        FeedCase{"brackish_warm", [](ElementRig& r) { r.feedWith(brackish, 46, 150, 35, 7.6); }},
        FeedCase{"with_permeate_back_pressure",
                 [](ElementRig& r) {
                     r.feedWith(brackish, 46, 200, 25, 7.6);
                     r.permeate.Pressure = 30;
                 }}),
    [](const ::testing::TestParamInfo<FeedCase>& info) { return std::string(info.param.name); });

// ---- direction of the responses ----

struct DirectionCase {
    const char* name;
    std::function<void(ElementRig&)> change;
    std::function<double(const ElementRig&)> measure;
    int sign;   // +1: the change raises the measure, −1: lowers it
};

double permeateFlow(const ElementRig& r) { return r.permeate.flow; }
double permeateSodium(const ElementRig& r) { return r.c(r.permeate, "NA"); }

class ElementDirections : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(ElementDirections, ChangeMovesTheResultTheRightWay) {
    const DirectionCase& c = GetParam();
    ElementRig base, changed;
    base.feedWith(brackish, 46, 180, 20, 7.6);
    changed.feedWith(brackish, 46, 180, 20, 7.6);
    c.change(changed);
    ASSERT_EQ(base.run(), element_status::Solved);
    ASSERT_EQ(changed.run(), element_status::Solved);
    const double before = c.measure(base), after = c.measure(changed);
    if (c.sign > 0)
        EXPECT_GT(after, before * 1.001);
    else
        EXPECT_LT(after, before * 0.999);
}

INSTANTIATE_TEST_SUITE_P(
    Responses, ElementDirections,
    ::testing::Values(
        DirectionCase{"warmer_feed_more_permeate", [](ElementRig& r) { r.feed.temperature = 30; },
                      permeateFlow, +1},
        DirectionCase{"larger_B_saltier_permeate",
                      [](ElementRig& r) {
                          for (colBvalues* l : {&r.membrane.B_value_Na_stream, &r.membrane.B_value_Mg_stream,
                                                &r.membrane.B_value_Ca_stream})
                              for (Bvalue& b : *l) b.Value *= 2;
                      },
                      permeateSodium, +1},
        DirectionCase{"larger_A_more_permeate", [](ElementRig& r) { r.membrane.A_value *= 1.3; },
                      permeateFlow, +1},
        DirectionCase{"more_fouling_less_permeate", [](ElementRig& r) { r.membrane.Fouling_Factor = 0.7; },
                      permeateFlow, -1},
        DirectionCase{"higher_pressure_more_permeate", [](ElementRig& r) { r.feed.Pressure = 220; },
                      permeateFlow, +1},
        DirectionCase{"higher_back_pressure_less_permeate", [](ElementRig& r) { r.permeate.Pressure = 20; },
                      permeateFlow, -1},
        DirectionCase{"saltier_feed_less_permeate",
                      [](ElementRig& r) {
                          for (Solute& s : r.feed.Solute()) s.Concentration *= 3;
                      },
                      permeateFlow, -1},
        DirectionCase{"more_feed_flow_purer_permeate", [](ElementRig& r) { r.feed.flow = 70; },
                      permeateSodium, -1}),
    [](const ::testing::TestParamInfo<DirectionCase>& info) { return std::string(info.param.name); });

// ---- result codes ----

TEST(ElementStatus, FeedBelowPermeatePressurePassesNothing) {
    ElementRig rig;
    rig.permeate.flow = 5;
    rig.permeate.Pressure = 230;   // feed at 225
    EXPECT_EQ(rig.run(), element_status::NoPermeate);
    EXPECT_EQ(rig.permeate.flow, 0);
    EXPECT_EQ(rig.concentrate.flow, rig.feed.flow);
    EXPECT_EQ(rig.concentrate.Pressure, rig.feed.Pressure);
    EXPECT_EQ(rig.c(rig.concentrate, "NA"), rig.c(rig.feed, "NA"));
}

TEST(ElementStatus, NoFeedFlowIsNothingToTreat) {
    ElementRig rig;
    rig.feed.flow = 0;
    rig.concentrate.flow = 9;
    EXPECT_EQ(rig.run(), element_status::AllPermeate);
    EXPECT_EQ(rig.permeate.flow, 0);
    EXPECT_EQ(rig.concentrate.flow, 0);
}

// With the whole feed bypassing the membrane the concentrate used to be set to no flow,
// losing the feed; it now carries the bypass.
TEST(ElementStatus, FullBypassIsNothingToTreatAndTheFeedLeavesAsConcentrate) {
    ElementRig rig;
    rig.type.Bypass_Flow_Factor = 1;
    EXPECT_EQ(rig.run(), element_status::AllPermeate);
    EXPECT_EQ(rig.permeate.flow, 0);
    EXPECT_EQ(rig.concentrate.flow, rig.feed.flow);
    EXPECT_EQ(rig.c(rig.concentrate, "CL"), rig.c(rig.feed, "CL"));
}

TEST(ElementStatus, BeyondAMillionMilligramsPerLitrePassesNothing) {
    ElementRig rig;
    rig.feedWith({{"NA", 400000}, {"CL", 600001}});
    EXPECT_EQ(rig.run(), element_status::NoPermeate);
    EXPECT_EQ(rig.permeate.flow, 0);
    EXPECT_EQ(rig.concentrate.flow, rig.feed.flow);
}

// When nearly all the treated flow permeates, the permeate is the working feed and the
// concentrate the bypass. The permeate keeps its own pressure (it used to take the
// trans-membrane pressure).
TEST(ElementStatus, NearlyAllPermeatesGivesFour) {
    ElementRig rig;
    rig.membrane.A_value = 0.0004;
    rig.feedWith({{"NA", 20}, {"CL", 30}}, 2.0, 400);
    rig.permeate.Pressure = 10;
    EXPECT_EQ(rig.run(), element_status::AllPermeate);
    EXPECT_NEAR(rig.permeate.flow, 2.0 * 0.99, 1e-12);
    EXPECT_NEAR(rig.concentrate.flow, 2.0 * 0.01, 1e-12);
    EXPECT_EQ(rig.permeate.Pressure, 10);
    EXPECT_EQ(rig.c(rig.permeate, "NA"), 20);
    EXPECT_EQ(rig.concentrate.Pressure, 400);
}

// ---- pressures ----

// A feed-channel pressure drop beyond the trans-membrane pressure used to be set to 0,
// so the concentrate left at the feed pressure; it now leaves at the permeate pressure.
TEST(ElementPressure, DropBeyondTheTransmembranePressureEndsAtThePermeatePressure) {
    ElementRig rig;
    rig.type.Pressure_Drop_Coefficient = 300;
    rig.type.Bypass_Flow_Factor = 0;
    rig.feedWith({{"NA", NaClSodium}, {"CL", NaClChloride}}, 46, 120);
    rig.permeate.Pressure = 15;
    ASSERT_EQ(rig.run(), element_status::Solved);
    EXPECT_EQ(rig.concentrate.Pressure, 15);
    expectElementBalance(rig);
}

TEST(ElementPressure, FallsAndSalinityRisesAlongElementsInSeries) {
    // Six elements chained as in a vessel: each concentrate feeds the next element.
    const colComponents components = makeComponents();
    ElementType type;
    setEightInchConstruction(type);
    Membrane membrane(components);
    setBrackishMembrane(membrane);
    std::vector<std::unique_ptr<Stream>> streams;
    auto newStream = [&] { return streams.emplace_back(std::make_unique<Stream>(components)).get(); };
    Stream* feed = newStream();
    for (const auto& [id, value] : brackish) feed->Solute().Item(id).Concentration = value;
    feed->flow = 50, feed->Pressure = 200, feed->temperature = 25, feed->pH = 7.6;

    Stream* in = feed;
    double previousPressure = feed->Pressure, previousOsmotic = feed->osmotic_pressure();
    double previousPermeateSodium = 0;
    for (int k = 0; k < 6; ++k) {
        Element element;
        element.ElementType = &type;
        element.Membrane = &membrane;
        element.Feed_Stream = in;
        element.Permeate_Stream = newStream();
        element.Concentrate_Stream = newStream();
        ASSERT_EQ(element.perform_calculations(false), element_status::Solved) << k;
        const Stream& out = *element.Concentrate_Stream;
        EXPECT_LT(out.Pressure, previousPressure) << k;
        EXPECT_GT(out.osmotic_pressure(), previousOsmotic) << k;
        const double sodium = element.Permeate_Stream->Solute().Item("NA").Concentration;
        EXPECT_GT(sodium, previousPermeateSodium) << k;
        previousPressure = out.Pressure;
        previousOsmotic = out.osmotic_pressure();
        previousPermeateSodium = sodium;
        in = element.Concentrate_Stream;
    }
}

// ---- the first estimate ----

// The concentrate far down a long brackish vessel (as the 14th of 14 elements meets it):
// the trans-membrane pressure barely above the feed's osmotic pressure of 148 psi, so that
// the estimated flux and the permeate's osmotic pressure pull against each other about
// equally and the plain step swings across its fixed point, shrinking its swing by a
// fraction of a percent per pass.
struct NearOsmoticElement : ElementRig {
    explicit NearOsmoticElement(double feedPressure) {
        type.Bypass_Flow_Factor = 0;
        type.Leaf_Length = 0.7;
        type.Effective_Surface_Area = 37.1612;
        membrane.A_value = 0.0001179565972;
        membrane.Fouling_Factor = 0.85;
        membrane.PercentPolysulfoneSolids = 14;
        membrane.A_TCF_Factor_Hi = 2440;
        const std::pair<const char*, double> b[] = {{"CA", 9.12708e-06},  {"MG", 7.6059e-06},  {"NA", 7.6059e-05},
                                                    {"CL", 7.6059e-05},   {"SO4", 4.56354e-06}, {"HCO3", 8.36649e-05},
                                                    {"CO3", 6.08472e-06}, {"H2CO3", 0.076059},  {"OH", 0.000152118}};
        for (const auto& [id, value] : b) membrane.B_value_Na_stream.Item(id).Value = value;
        feedWith({{"CA", 1252.724709}, {"MG", 403.0402662}, {"NA", 4237.500212}, {"CL", 6268.617822},
                  {"SO4", 3051.223054}, {"HCO3", 2281.785467}, {"CO3", 67.80240894}, {"H2CO3", 29.59038194},
                  {"OH", 0.008480087918}},
                 11.11069919, feedPressure, 25, 7.697764982);
        permeate.Pressure = 0.002475755561;
    }
};

TEST(ElementEstimate, AnEstimateSwingingAboutItsFixedPointConvergesByBisection) {
    // At 147.4 psig the plain step swung for more than 1000 passes ("The element's first
    // flux estimate did not converge in 1000 passes"); its neighbours converge by
    // themselves and bound its flux, which rises with the feed pressure.
    NearOsmoticElement below(147.35), swinging(147.4), above(147.45);
    ASSERT_EQ(below.run(), element_status::Solved);
    ASSERT_EQ(swinging.run(), element_status::Solved);
    ASSERT_EQ(above.run(), element_status::Solved);
    EXPECT_GT(swinging.flux(), below.flux());
    EXPECT_LT(swinging.flux(), above.flux());
    // Water and each ion balance (1e-9 relative, rounding of the closing balance).
    test::conservation::expectBalance(swinging.feed, swinging.permeate, swinging.concentrate, "element", ElementBalance);
}

// ---- degenerate inputs end with a result or a clear error ----

TEST(ElementDegenerate, PureWaterFeed) {
    ElementRig rig;
    rig.feedWith({});
    ASSERT_EQ(rig.run(), element_status::Solved);
    EXPECT_GT(rig.permeate.flow, 0);
    EXPECT_NEAR(rig.feed.flow, rig.permeate.flow + rig.concentrate.flow, 1e-12);
    for (const char* id : {"NA", "CL", "SO4"}) EXPECT_EQ(rig.c(rig.permeate, id), 0) << id;
}

TEST(ElementDegenerate, AllZeroBValuesGivePurePermeate) {
    ElementRig rig;
    for (colBvalues* l : {&rig.membrane.B_value_Na_stream, &rig.membrane.B_value_Mg_stream,
                          &rig.membrane.B_value_Ca_stream})
        for (Bvalue& b : *l) b.Value = 0;
    ASSERT_EQ(rig.run(), element_status::Solved);
    EXPECT_GT(rig.permeate.flow, 0);
    EXPECT_EQ(rig.c(rig.permeate, "NA"), 0);
    EXPECT_EQ(rig.c(rig.permeate, "CL"), 0);
    expectElementBalance(rig);
}

TEST(ElementDegenerate, NoFoulingFactorGivesNoPermeate) {
    // A fouling factor of 0: flux and computed flux are both 0, the bracket closes on 0.
    ElementRig rig;
    rig.membrane.Fouling_Factor = 0;
    ASSERT_EQ(rig.run(), element_status::Solved);
    EXPECT_EQ(rig.permeate.flow, 0);
    EXPECT_NEAR(rig.concentrate.flow, rig.feed.flow, 1e-12);
}

TEST(ElementDegenerate, ZeroAreaIsAClearError) {
    ElementRig rig;
    rig.type.Effective_Surface_Area = 0;
    try {
        rig.run();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::DivisionByZero);
        EXPECT_NE(e.Description.find("area"), std::string::npos) << e.Description;
    }
}

TEST(ElementDegenerate, BypassFactorOutsideZeroToOneIsAnError) {
    for (double factor : {-0.1, 1.5}) {
        ElementRig rig;
        rig.type.Bypass_Flow_Factor = factor;
        try {
            rig.run();
            ADD_FAILURE() << factor;
        } catch (const Error& e) {
            EXPECT_EQ(e.Number, err::InvalidArgument);
        }
    }
}

TEST(ElementDegenerate, ANegativeConcentrationIsRefusedByName) {
    // Calcium of -1000 mg/L counted as anions once gave "anions far outweigh cations" with
    // totals nobody entered; the element names the solute instead.
    ElementRig rig;
    rig.feedWith({{"NA", 1000}, {"CL", 1542}, {"CA", -1000}});
    try {
        rig.run();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::InvalidArgument);
        EXPECT_NE(e.Description.find("negative concentration of CA (-1000 mg/L)"), std::string::npos) << e.Description;
    }
}

TEST(ElementDegenerate, MissingPartsAreObjectNotSet) {
    for (int missing = 0; missing < 4; ++missing) {
        ElementRig rig;
        if (missing == 0) rig.element.Membrane = nullptr;
        if (missing == 1) rig.element.ElementType = nullptr;
        if (missing == 2) rig.element.Permeate_Stream = nullptr;
        if (missing == 3) rig.element.Feed_Stream = nullptr;
        try {
            rig.run();
            ADD_FAILURE() << missing;
        } catch (const Error& e) {
            EXPECT_EQ(e.Number, err::ObjectNotSet) << missing;
        }
    }
}

TEST(ElementDegenerate, SoluteListWithoutCarbonDioxideFailsItsLookup) {
    std::vector<Species> species;
    for (const Species& s : waterSpecies())
        if (std::string(s.id) != "H2CO3") species.push_back(s);
    const colComponents components = makeComponents(species);
    ElementType type;
    setEightInchConstruction(type);
    Membrane membrane(components);
    Stream feed(components), permeate(components), concentrate(components);
    feed.Solute().Item("NA").Concentration = 800;
    feed.Solute().Item("CL").Concentration = 1200;
    feed.flow = 40, feed.Pressure = 200, feed.temperature = 25, feed.pH = 7;
    Element element;
    element.ElementType = &type, element.Membrane = &membrane;
    element.Feed_Stream = &feed, element.Permeate_Stream = &permeate,
    element.Concentrate_Stream = &concentrate;
    try {
        element.perform_calculations(false);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::InvalidArgument);
    }
}

TEST(Element, RepeatedCallsAgree) {
    ElementRig rig;
    rig.feedWith(brackish, 46, 180, 20, 7.6);
    ASSERT_EQ(rig.run(), element_status::Solved);
    const double flow = rig.permeate.flow, sodium = rig.c(rig.permeate, "NA");
    ASSERT_EQ(rig.run(), element_status::Solved);
    // The second call starts from the first call's permeate; both meet the bracket
    // tolerance of 0.05 % and the 0.5 % tolerance of the permeate composition.
    EXPECT_NEAR(rig.permeate.flow, flow, 1e-3 * flow);
    EXPECT_NEAR(rig.c(rig.permeate, "NA"), sodium, 1e-2 * sodium);
}

TEST(Element, AMolarMassChangedBetweenCallsCountsAtTheNextCall) {
    // The element keeps what it derives from the solutes' charges and molar masses from
    // call to call; a molar mass changed in between must count as it would for an element
    // that knew it from the start. Both second calls start from the same permeate.
    ElementRig travelled, fresh;
    fresh.components.Item("K").Molecular_Weight = 45.0;
    for (ElementRig* rig : {&travelled, &fresh}) {
        rig->feedWith(brackish, 46, 180, 20, 7.6);
        rig->feed.Solute().Item("K").Concentration = 400;
        rig->feed.Solute().Item("CL").Concentration += 363;
        ASSERT_EQ(rig->run(), element_status::Solved);
    }
    travelled.components.Item("K").Molecular_Weight = 45.0;
    fresh.permeate.copy_from(travelled.permeate);
    ASSERT_EQ(travelled.run(), element_status::Solved);
    ASSERT_EQ(fresh.run(), element_status::Solved);
    EXPECT_EQ(travelled.permeate.flow, fresh.permeate.flow);
    for (const Solute& s : fresh.permeate.Solute()) {
        EXPECT_EQ(travelled.c(travelled.permeate, s.ID.c_str()), s.Concentration) << s.ID;
        EXPECT_EQ(travelled.c(travelled.concentrate, s.ID.c_str()), fresh.c(fresh.concentrate, s.ID.c_str())) << s.ID;
    }
}

// ---- nanofiltration hook ----

// Passes a tenth of every charged solute of the working feed; counts its calls.
class TenthOfTheIons final : public ChargedIonTransport {
public:
    void solve_charged_ions(Element& element, const Stream& workingFeed, double flux,
                            std::span<const double> beta) override {
        ++calls;
        EXPECT_GE(flux, 0);
        EXPECT_EQ(beta.size(), static_cast<std::size_t>(workingFeed.Solute().Count()));
        colSolutes& permeate = element.Permeate_Stream->Solute();
        for (long i = 1; i <= permeate.Count(); ++i)
            if (workingFeed.Solute().Item(i).Ionic_Charge() != 0)
                permeate.Item(i).Concentration = 0.1 * workingFeed.Solute().Item(i).Concentration;
    }
    int calls = 0;
};

TEST(ElementNanofiltration, BranchNeedsThePrefixRefinementAndAnIonModel) {
    struct Case {
        const char* membraneId;
        bool refine;
        bool attached;
        bool expectCalls;
    };
    const std::string prefixed = std::string(DefaultRoughCalculationPrefix) + "270";
    std::string lower = prefixed;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    const Case cases[] = {{prefixed.c_str(), true, true, true},
                          {prefixed.c_str(), false, true, false},
                          {lower.c_str(), true, true, false},
                          {"XX-1", true, true, false},
                          {prefixed.c_str(), true, false, false}};
    for (const Case& c : cases) {
        ElementRig rig;
        TenthOfTheIons model;
        rig.membrane.ID = c.membraneId;
        if (c.attached) rig.element.ChargedIons = &model;
        ASSERT_EQ(rig.run(c.refine), element_status::Solved) << c.membraneId;
        EXPECT_EQ(model.calls > 0, c.expectCalls) << c.membraneId << " " << c.refine;
        expectElementBalance(rig);
        if (c.expectCalls) {
            EXPECT_NEAR(rig.c(rig.permeate, "NA"), 0.1 * rig.c(rig.feed, "NA"), 1e-9);
        }
    }
}

}  // namespace
}  // namespace drev::engine::element_testing
