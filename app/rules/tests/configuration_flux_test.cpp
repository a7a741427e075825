// Average flux of a pass, the largest pass recycle, the recycle factor and a flux entered.
#include <gtest/gtest.h>

#include "drev/storage/globals.h"
#include "configuration_rules_test_support.h"

namespace drev::rules::testing {
namespace {

struct FluxCase {
    const char* name;
    std::int16_t unitSet;
    double permeate;   // in the unit set's flow unit
    double area;       // ft2 for unit sets 1 and 2, m2 for 3 and 4
    // Expected value before rounding, whereas shown is the text with two decimals: 100 / 96 =
    // 1.0417 appears as 1.04.
    double flux;
    const char* shown;
    const char* unit;
};

class AverageFluxTest : public SysCfgTest, public ::testing::WithParamInterface<FluxCase> {};

// Two rows have no quotient to check: an area of 0 gives a flux of 0 with the unit still gfd, and
// unit set 0 gives 0 with an empty unit although a permeate and an area are there.
TEST_P(AverageFluxTest, IsThePermeateOverTheStoredArea) {
    const FluxCase& c = GetParam();
    // The feed is twice the permeate, so the flows agree with the recovery of 0.5 in each row.
    open(flowProject({{c.permeate * 2, c.permeate, 0.5}}, c.unitSet));
    auto pass = passOf(*project_, 1);
    pass->TotalArea()->Value(c.area);

    // With false the pass's stored total area is the divisor; with true it is first rebuilt from
    // the elements, as ConfiguredFluxTest checks.
    tab_->UpdatePassFlux(pass, false);

    // The tolerance is relative to the expected flux, so the rows that expect 0 must get exactly
    // 0.
    EXPECT_NEAR(pass->Ave_Flux()->Value(), c.flux, 1e-9 * c.flux);
    EXPECT_EQ(pass->Ave_Flux()->Unit(), c.unit);
    EXPECT_EQ(pass->TotalArea()->Value(), c.area);   // not recomputed
    EXPECT_EQ(view_->fields.at(fldAverageFlux), c.shown);
    EXPECT_EQ(view_->fluxUnit, c.unit);
}

// Hand values: 10 gpm × 1440 / 400 ft2 = 36 gfd; 14400 gpd / 400 ft2 = 36 gfd;
// 100 m3/d / 4000 m2 / 24 × 1000 = 1.0417 lmh; 1 m3/h / 40 m2 × 1000 = 25 lmh.
INSTANTIATE_TEST_SUITE_P(Table, AverageFluxTest,
                         ::testing::Values(FluxCase{"GpmOverSquareFeet", 1, 10, 400, 36, "36.00", "gfd"},
                                           FluxCase{"GpdOverSquareFeet", 2, 14400, 400, 36, "36.00", "gfd"},
                                           FluxCase{"CubicMetresPerDay", 4, 100, 4000, 100.0 / 96, "1.04", "lmh"},
                                           FluxCase{"CubicMetresPerHour", 3, 1, 40, 25, "25.00", "lmh"},
                                           FluxCase{"NoArea", 1, 10, 0, 0, "0.00", "gfd"},
                                           FluxCase{"NoUnitSet", 0, 10, 400, 0, "0.00", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SysCfgTest, FluxIsShownInTheUsersDecimalSeparator) {
    // The number locale is shared state, so a copy is kept and put back after the call; otherwise
    // later tests in the same process would format with a decimal comma.
    const storage::NumberLocale kept = storage::state().NumberLocale;
    storage::state().NumberLocale = storage::commaLocale();
    open(flowProject({{20, 10, 0.5}}));
    auto pass = passOf(*project_, 1);
    pass->TotalArea()->Value(400);

    tab_->UpdatePassFlux(pass, false);

    // Restoring here cannot alter the result, because the field's text was already written by
    // UpdatePassFlux.
    storage::state().NumberLocale = kept;
    EXPECT_EQ(view_->fields.at(fldAverageFlux), "36,00");
}

class ConfiguredFluxTest : public ConfiguredSysCfgTest {};

TEST_F(ConfiguredFluxTest, TheAreaIsRecomputedFromTheElementsWhenAsked) {
    // Two stages: 4 vessels of 6 and 2 vessels of 6 elements of 400 ft2 (37.16 m2) each.
    auto design = integration::brackishDesign();
    open(integration::buildProject(design));
    auto pass = passOf(*project_, 1);
    // The element holds its area in m2, and one ft2 is 0.09290304 m2, so the division gives ft2:
    // 37.16 / 0.09290304 is about 400.
    const double elementArea = pass->Stages()->Item(1)->PressureVessels()->PV()->Elements()->Item(1)
                                   ->Effective_Surface_Area()->Value() / 0.09290304;   // ft2 per m2
    // A deliberately wrong area: if it were kept, the flux would be 150 × 1440 / 1 = 216000
    // instead of about 15.
    pass->TotalArea()->Value(1);

    tab_->UpdatePassFlux(pass, true);

    // (4 + 2) vessels × 6 elements = 36 elements, about 14400 ft2 in all.
    EXPECT_NEAR(pass->TotalArea()->Value(), 36 * elementArea, 1e-9 * 36 * elementArea);
    EXPECT_EQ(pass->TotalArea()->Unit_Index(), 1);
    EXPECT_EQ(pass->TotalArea()->Unit(), "ft2");
    // 150 gpm of permeate over 36 elements of about 400 ft2: about 15 gfd.
    EXPECT_NEAR(pass->Ave_Flux()->Value(), 150 * 1440 / (36 * elementArea), 1e-9);
    // The check above uses the element's own area; this one ties the result to a hand value, with
    // room for an area that is only about 400 ft2.
    EXPECT_NEAR(pass->Ave_Flux()->Value(), 15, 0.2);
}

// The inverse of the average flux: 15 gfd × 14400 ft2 / 1440 gives about 150 gpm, close to the
// permeate the design starts with.
TEST_F(ConfiguredFluxTest, AFluxEnteredBecomesThePermeateFlowOverTheArea) {
    auto design = integration::brackishDesign();
    open(integration::buildProject(design));
    auto pass = passOf(*project_, 1);
    const double area = 36 * pass->Stages()->Item(1)->PressureVessels()->PV()->Elements()->Item(1)
                                 ->Effective_Surface_Area()->Value() / 0.09290304;

    // The test neither sets a total area nor calls UpdatePassFlux beforehand, so the entry has to
    // work on the project as built.
    EXPECT_TRUE(tab_->ApplyPassFlux(1, 15));

    // 15 gfd × area / 1440, written as the permeate flow at the pass's recovery.
    EXPECT_NEAR(pass->permeate_stream()->Flow()->Value(), 15 * area / 1440, 1e-9);
    EXPECT_NEAR(pass->Ave_Flux()->Value(), 15, 1e-9);
    EXPECT_TRUE(messages().empty());
}

// One flux that ApplyPassFlux must turn down, and the single message it must give for it.
struct RefusedFluxCase {
    const char* name;
    double flux;
    bool withArea;
    const char* message;
};

class RefusedFluxTest : public SysCfgTest, public ::testing::WithParamInterface<RefusedFluxCase> {};

TEST_P(RefusedFluxTest, LeavesThePassFlows) {
    const RefusedFluxCase& c = GetParam();
    open(flowProject({{100, 75, 0.75}}));
    auto pass = passOf(*project_, 1);
    // One vessel with one element of 400 ft2 gives the pass an area, so that a refusal in these
    // rows can only come from the flux itself.
    if (c.withArea) {
        auto element = std::make_shared<cElement>();
        element->Effective_Surface_Area()->Value(400);
        element->Effective_Surface_Area()->Unit_Index(1);   // ft2: no conversion needed
        pass->Stages()->Item(1)->PressureVessels()->PV()->Elements()->Add(element);
        pass->Stages()->Item(1)->Num_PVs(1);
    }

    EXPECT_FALSE(tab_->ApplyPassFlux(1, c.flux));

    EXPECT_EQ(messages(), std::vector<std::string>{c.message});
    // Feed, permeate, concentrate (100 - 75 = 25) and recovery are compared exactly, since a
    // refused flux must write nothing to the pass.
    EXPECT_EQ(stateOf(*pass), (PassState{100, 75, 25, 0.75}));
    EXPECT_EQ(systemOf(*project_)->feed_stream()->Flow()->Value(), 100);
    // The permeate field must have no entry at all, so the refusal does not refresh it even with
    // the old value.
    EXPECT_TRUE(view_->fields.count(fldPermeateFlow) == 0);
}

// The Zero row has no area either, yet expects the message about a positive flux: the sign is
// checked before the area.
INSTANTIATE_TEST_SUITE_P(Table, RefusedFluxTest,
                         ::testing::Values(RefusedFluxCase{"WithoutArea", 15, false, kFluxWithoutAreaText},
                                           RefusedFluxCase{"NotPositive", -1, true, kFluxPositiveText},
                                           RefusedFluxCase{"Zero", 0, false, kFluxPositiveText}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ recycle limits

struct MaxRecycleCase {
    const char* name;
    // Each pass is given as feed, permeate and recovery, in that order.
    std::vector<PassSpec> passes;
    double most;
};

class MaxPassRecycleTest : public SysCfgTest, public ::testing::WithParamInterface<MaxRecycleCase> {};

TEST_P(MaxPassRecycleTest, IsTheConcentrateOfTheLaterPasses) {
    open(flowProject(GetParam().passes));
    EXPECT_EQ(tab_->CalcMaxPassRecycle(), GetParam().most);
}

// Two passes give 80 - 60 = 20. A single pass has no later concentrate, hence 0, and a permeate
// above the feed would give a negative difference, which is held at 0.
INSTANTIATE_TEST_SUITE_P(Table, MaxPassRecycleTest,
                         ::testing::Values(MaxRecycleCase{"OnePass", {{100, 75, 0.75}}, 0},
                                           MaxRecycleCase{"TwoPasses", {{100, 80, 0.8}, {80, 60, 0.75}}, 20},
                                           // Pass 2 as the network feeds it: pass 1's permeate of 75
                                           // less its permeate of 60, whatever feed it holds.
                                           MaxRecycleCase{"PassTwoFedByPassOne", {{100, 75, 0.75}, {80, 60, 0.75}}, 15},
                                           MaxRecycleCase{"PermeateAboveFeed", {{100, 75, 0.75}, {60, 80, 1}}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FactorCase {
    const char* name;
    double recovery;
    double factor;
};

// The factor is 1 / (1 - recovery): 0.75 gives 1 / 0.25 = 4. At 0.99 the formula would give 100
// and at 1.2 it would give -5, but both must return 0; the rows leave open where between 0.75 and
// 0.99 the cut-off lies.
class RecycleFactorTest : public SysCfgTest, public ::testing::WithParamInterface<FactorCase> {};

TEST_P(RecycleFactorTest, IsOneOverTheRejectedShare) {
    // The flows stay at 50 of 100 in each row, which alone would mean a factor of 2, so the
    // results show that the stored recovery is used and not the ratio of the flows.
    open(flowProject({{100, 50, GetParam().recovery}}));
    EXPECT_DOUBLE_EQ(tab_->CalcRecycleFactor(), GetParam().factor);
}

INSTANTIATE_TEST_SUITE_P(Table, RecycleFactorTest,
                         ::testing::Values(FactorCase{"Half", 0.5, 2}, FactorCase{"ThreeQuarters", 0.75, 4},
                                           FactorCase{"NinetyNine", 0.99, 0}, FactorCase{"AboveOne", 1.2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SysCfgTest, NoRecycleFactorWithoutAPassShown) {
    open(flowProject({{100, 50, 0.5}}));
    // List index -1 means no pass is selected; with the pass selected, the recovery of 0.5 would
    // give 2.
    view_->passes.setListIndex(-1);
    EXPECT_EQ(tab_->CalcRecycleFactor(), 0);
}

}  // namespace
}  // namespace drev::rules::testing
