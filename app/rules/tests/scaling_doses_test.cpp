// The scaling calculation of a case on the shipped reference data: concentration factor,
// the five modes, the dosing searches and their failures, the error outputs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "drev/rules/water_chemistry/feed_scaling.h"
#include "drev/rules/water_chemistry/scaling_steps.h"
#include "drev/model/model.h"
#include "drev/test/feed_cases.h"
#include "drev/test/recording_host.h"

namespace drev::rules {
namespace {

using namespace drev::model;
using drev::test::brackishFeed;
using drev::test::buildFeedCase;
using drev::test::FeedDesign;
using drev::test::seawaterFeed;

constexpr float kT = 25.0F;   // scaling temperature, °C
constexpr std::int16_t kRounds = 20;

class FeedScalingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { drev::test::loadShippedConfiguration(host()); }
    static test::RecordingHost& host() {
        static test::RecordingHost recorder;
        return recorder;
    }

    struct Outcome {
        bool result = false;
        std::int32_t number = 0;
        std::string text;
    };
    static Outcome run(const std::shared_ptr<cDREVProjItem>& item, std::int32_t mode, double pH = 0,
                       double target = 0, double tol = 0.02, std::int16_t rounds = kRounds, double rmCa = 0,
                       double rmMg = 0) {
        Outcome o;
        o.result = cDREVFeed().CalcScaling(item, mode, kT, pH, target, rmCa, rmMg, "Na", "Cl", o.number, o.text,
                                           rounds, tol);
        return o;
    }
};

using drev::test::mgL;
double lsiAt(cWater& water, double CF) {
    std::int32_t number = 0;
    std::string text;
    const double lsi = scaling_steps::CalcLSIonWaterConc(water, CF, kT, number, text);
    EXPECT_EQ(number, 0) << text;
    return lsi;
}
// The concentrate's S&DSI computed again from what it holds.
double stiffDavisOfConcentrate(cDREVProjItem& item) {
    return item.CalStiffDavis(Wtyp::WReject, kT, static_cast<float>(item.Fed_Rejected()->pH()));
}

// ------------------------------------------------------------------ concentration factor

TEST_F(FeedScalingTest, ConcentrationFactorFromTheRecovery) {
    auto item = buildFeedCase(brackishFeed());
    EXPECT_EQ(*scaling_steps::ConcentrationFactor(*item), 4.0);
    item->ScalingRecovery(0.5);
    EXPECT_EQ(*scaling_steps::ConcentrationFactor(*item), 2.0);
    for (double beyond : {1.0, 1.2}) {
        item->ScalingRecovery(beyond);
        EXPECT_FALSE(scaling_steps::ConcentrationFactor(*item)) << beyond;
    }
}

// The pass recycle as the flow network makes it (drev/runtime/network_parts.h): pass 1's
// box ticked, its flow held to pass 2's concentrate.
TEST_F(FeedScalingTest, ConcentrationFactorWithASideStream) {
    auto item = buildFeedCase(brackishFeed());
    auto system = item->System();
    system->feed_stream()->Flow()->Value(100);
    system->permeate_stream()->Flow()->Value(75);
    auto passes = system->Passes();
    passes->Item(1)->RecircOption(2);
    passes->Item(1)->SideStream(10);
    passes->SysPass(nullptr);
    auto second = passes->SysPass();
    // Pass 2 fed with pass 1's permeate of 60.
    passes->Item(1)->permeate_stream()->Flow()->Value(60);
    const auto concentrate = [&](double flow) {
        second->feed_stream()->Flow()->Value(60);
        second->permeate_stream()->Flow()->Value(60 - flow);
        second->Concentrate_Stream()->Flow()->Value(flow);
    };
    concentrate(15);
    passes->Add(second);
    // 100 / ((100 − 75) − (15 − 10))
    EXPECT_EQ(*scaling_steps::ConcentrationFactor(*item), 5.0);
    // A recycle beyond pass 2's concentrate is held to it: 100 / ((100 − 75) − (15 − 15)).
    passes->Item(1)->SideStream(1e6);
    EXPECT_EQ(*scaling_steps::ConcentrationFactor(*item), 4.0);
    // A recycle that no box shows makes none: the scaling recovery's factor (75 %).
    for (int option : {0, 1, 3}) {
        passes->Item(1)->RecircOption(static_cast<std::int16_t>(option));
        EXPECT_EQ(*scaling_steps::ConcentrationFactor(*item), 1.0 / (1.0 - item->ScalingRecovery())) << option;
    }
    // a side stream that leaves no concentrate: 100 / ((100 − 75) − (35 − 10))
    passes->Item(1)->RecircOption(2);
    passes->Item(1)->SideStream(10);
    concentrate(35);
    EXPECT_FALSE(scaling_steps::ConcentrationFactor(*item));
}

TEST_F(FeedScalingTest, RecoveryAtOrBeyond100PercentIsError103BeforeAnyTreatment) {
    for (double recovery : {1.2, 1.0}) {
        FeedDesign design = brackishFeed();
        design.recovery = recovery;
        auto item = buildFeedCase(design);
        item->AcidAdded()->Value(12.5);
        const Outcome o = run(item, smDoseToPH, 6.5);
        EXPECT_FALSE(o.result);
        EXPECT_EQ(o.number, 103);
        EXPECT_EQ(o.text, "Recovery value beyond 100%.");
        // The adjusted feed is the raw feed's balanced copy at the scaling temperature, undosed.
        EXPECT_EQ(item->Fed_Adjusted()->pH(), item->WaterFed()->pH());
        EXPECT_EQ(item->AcidAdded()->Value(), 12.5);
        EXPECT_EQ(item->Fed_Rejected()->Impurities()->Count(), 0);
    }
}

// A single pass has no second pass whose concentrate it could take back: a recycle flow it
// holds makes none, as the flow network makes none ("Subscript out of range" before).
TEST_F(FeedScalingTest, ASideStreamWithoutASecondPassIsNone) {
    auto item = buildFeedCase(brackishFeed());
    for (int option = 0; option <= 3; ++option) {
        item->System()->Passes()->Item(1)->RecircOption(static_cast<std::int16_t>(option));
        item->System()->Passes()->Item(1)->SideStream(10);
        const Outcome o = run(item, smNoChemicals);
        EXPECT_TRUE(o.result) << option << ": " << o.text;
        EXPECT_EQ(*scaling_steps::ConcentrationFactor(*item), 1.0 / (1.0 - item->ScalingRecovery())) << option;
    }
}

// ------------------------------------------------------------------ modes without a search

TEST_F(FeedScalingTest, NoChemicalsConcentratesTheAdjustedFeedByTheFactor) {
    auto item = buildFeedCase(brackishFeed());
    const Outcome o = run(item, smNoChemicals);
    ASSERT_TRUE(o.result);
    ASSERT_EQ(o.number, 0) << o.text;
    auto raw = item->WaterFed();
    auto adjusted = item->Fed_Adjusted();
    auto concentrate = item->Fed_Rejected();
    EXPECT_EQ(adjusted->pH(), raw->pH());
    EXPECT_EQ(adjusted->Temperature()->Value(), kT);
    EXPECT_NEAR(concentrate->pH(), adjusted->pH() + std::log10(4.0), 1e-12);
    for (const char* ion : {"Ca", "Mg", "Na", "SO4", "HCO3", "Cl"})
        EXPECT_NEAR(mgL(*concentrate, ion), 4 * mgL(*adjusted, ion), 1e-9 * mgL(*concentrate, ion)) << ion;
    EXPECT_NEAR(concentrate->TDS()->Value(), 4 * adjusted->TDS()->Value(), 1e-9 * concentrate->TDS()->Value());
    // The indices: the concentrate's LSI is the adjusted feed's at CF 4, taken before the
    // dosing step reads the adjusted feed's TDS anew from its balanced solutes.
    EXPECT_NEAR(concentrate->Lsi(), lsiAt(*adjusted, 4), 1e-3);
    EXPECT_NEAR(adjusted->Lsi(), lsiAt(*adjusted, 1), 1e-12);
    EXPECT_NEAR(raw->Lsi(), lsiAt(*raw, 1), 1e-12);
    EXPECT_GT(concentrate->Lsi(), adjusted->Lsi());
    EXPECT_GT(concentrate->StiffDavis(), adjusted->StiffDavis());
    EXPECT_NE(raw->StiffDavis(), 0);
    for (const auto& water : {raw, adjusted, concentrate}) EXPECT_EQ(water->SaturatedChems()->Count(), 6);
    // Calcium sulfate: the concentrate holds 16 times the ion product (with some relief
    // from its higher ionic strength), so its saturation is several times the feed's.
    const double feedCaSO4 = adjusted->SaturatedChems()->Item(1)->Equiv_Conc()->Value();
    const double concentrateCaSO4 = concentrate->SaturatedChems()->Item(1)->Equiv_Conc()->Value();
    EXPECT_GT(concentrateCaSO4, 4 * feedCaSO4);
}

TEST_F(FeedScalingTest, DosingToAFeedPHWithSulfuricAcid) {
    auto item = buildFeedCase(brackishFeed());
    const Outcome o = run(item, smDoseToPH, 6.8);
    ASSERT_TRUE(o.result);
    ASSERT_EQ(o.number, 0) << o.text;
    auto raw = item->WaterFed();
    auto adjusted = item->Fed_Adjusted();
    EXPECT_EQ(adjusted->pH(), 6.8);
    const double dose = item->AcidAdded()->Value();
    EXPECT_GT(dose, 0);
    // Sulfate balance: the acid's sulfate is its dose × M(SO4) / 98.
    const double sulfateMolarMass =
        adjusted->Impurities()->Item(adjusted->fdSoluteIndex("SO4"))->Component()->WM()->Value();
    EXPECT_NEAR(mgL(*adjusted, "SO4") - mgL(*raw, "SO4"), dose * sulfateMolarMass / 98, 1e-9);
    // The acid turns bicarbonate into carbon dioxide and lowers the indices.
    EXPECT_LT(mgL(*adjusted, "HCO3"), mgL(*raw, "HCO3"));
    EXPECT_LT(adjusted->Lsi(), raw->Lsi());
    EXPECT_NEAR(item->Fed_Rejected()->Lsi(), lsiAt(*adjusted, 4), 1e-9);
    EXPECT_NEAR(item->Fed_Rejected()->pH(), 6.8 + std::log10(4.0), 1e-12);
}

TEST_F(FeedScalingTest, DosingToTheRawFeedsOwnPHDosesNothing) {
    auto item = buildFeedCase(brackishFeed());
    const double pH = item->WaterFed()->pH();
    const Outcome o = run(item, smDoseToPH, pH);
    ASSERT_TRUE(o.result);
    EXPECT_EQ(item->Fed_Adjusted()->pH(), pH);
    EXPECT_EQ(item->AcidAdded()->Value(), 0);
    EXPECT_NEAR(item->Fed_Rejected()->Lsi(), lsiAt(*item->Fed_Adjusted(), 4), 1e-3);   // as without chemicals
    EXPECT_NEAR(mgL(*item->Fed_Rejected(), "Ca"), 4 * mgL(*item->Fed_Adjusted(), "Ca"), 1e-9);
}

TEST_F(FeedScalingTest, SofteningLowersHardnessToTheLeakages) {
    auto item = buildFeedCase(brackishFeed());
    const Outcome o = run(item, smSoftening, 0, 0, 0.02, kRounds, 0.5, 0.2);
    ASSERT_TRUE(o.result);
    ASSERT_EQ(o.number, 0) << o.text;
    auto raw = item->WaterFed();
    auto adjusted = item->Fed_Adjusted();
    EXPECT_EQ(mgL(*adjusted, "Ca"), 0.5);
    EXPECT_EQ(mgL(*adjusted, "Mg"), 0.2);
    EXPECT_EQ(mgL(*adjusted, "Ba"), 0);
    EXPECT_EQ(mgL(*adjusted, "Sr"), 0);
    // Sodium takes the place of the hardness, equivalent for equivalent.
    auto molarMass = [&](const char* ion) {
        return adjusted->Impurities()->Item(adjusted->fdSoluteIndex(ion))->Component()->WM()->Value();
    };
    auto balanced = [&](const char* ion) {
        return raw->Impurities()->Item(raw->fdSoluteIndex(ion))->Balance_Conc()->Value();
    };
    const double exchanged = 2 * (balanced("Ca") - 0.5) / molarMass("Ca") + 2 * (balanced("Mg") - 0.2) / molarMass("Mg");
    EXPECT_NEAR(mgL(*adjusted, "Na") - balanced("Na"), exchanged * molarMass("Na"), 1e-9);
    EXPECT_EQ(adjusted->pH(), raw->pH());
    // The concentrate follows the softened feed; with the calcium gone the LSI falls far.
    EXPECT_NEAR(mgL(*item->Fed_Rejected(), "Ca"), 4 * 0.5, 1e-12);
    EXPECT_LT(item->Fed_Rejected()->Lsi(), raw->Lsi());
}

TEST_F(FeedScalingTest, AnotherModeOnlySplitsTheBoron) {
    auto item = buildFeedCase(seawaterFeed());
    const Outcome o = run(item, 7);
    ASSERT_TRUE(o.result);
    EXPECT_EQ(o.number, 0);
    auto raw = item->WaterFed();
    auto adjusted = item->Fed_Adjusted();
    EXPECT_EQ(adjusted->pH(), raw->pH());
    EXPECT_EQ(adjusted->Temperature()->Value(), kT);
    EXPECT_EQ(item->Fed_Rejected()->Impurities()->Count(), 0);
    // Boron at pH 8.1: kept in total, split by the neutral fraction at the adjusted pH.
    const double boron = mgL(*adjusted, "H3BO3") + mgL(*adjusted, "H2BO3");
    EXPECT_NEAR(boron, 25.7, 1e-9);
    const double neutral = 1 / (1 + std::pow(10.0, adjusted->pH() - adjusted->pKaBoricAcid()));
    // (the pKa read here, after the split, differs a little through the borate's charge)
    EXPECT_NEAR(mgL(*adjusted, "H3BO3"), neutral * boron, 1e-4);
    EXPECT_GT(mgL(*adjusted, "H2BO3"), 0);
}

// ------------------------------------------------------------------ target LSI

struct LsiTarget {
    const char* chemical;
    double target;
};

class FeedScalingLsiTarget : public FeedScalingTest, public ::testing::WithParamInterface<LsiTarget> {};

TEST_P(FeedScalingLsiTarget, ReachesTheTargetLsiOfTheConcentrate) {
    FeedDesign design = brackishFeed();
    design.dosingChemical = GetParam().chemical;
    auto item = buildFeedCase(design);
    const double target = GetParam().target;
    const Outcome o = run(item, smDoseToLSI, item->WaterFed()->pH(), target, 0.01);
    ASSERT_TRUE(o.result) << o.number << " " << o.text;
    ASSERT_EQ(o.number, 0) << o.text;
    // The concentrate holds the LSI of the dose found, the adjusted feed's at its final pH,
    // within the tolerance of the target.
    EXPECT_NEAR(item->Fed_Rejected()->Lsi(), target, 0.01);
    EXPECT_NEAR(item->Fed_Rejected()->Lsi(), lsiAt(*item->Fed_Adjusted(), 4), 1e-9);
    EXPECT_NEAR(item->Fed_Rejected()->pH(), item->Fed_Adjusted()->pH() + std::log10(4.0), 1e-12);
    const bool acid = std::string(GetParam().chemical) != "NaOH";
    if (acid) {
        EXPECT_LT(item->Fed_Adjusted()->pH(), item->WaterFed()->pH());
        EXPECT_GT(item->AcidAdded()->Value(), 0);
    } else {
        EXPECT_GT(item->Fed_Adjusted()->pH(), item->WaterFed()->pH());
        EXPECT_GT(item->AcidAdded()->Value(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Chemicals, FeedScalingLsiTarget,
                         ::testing::Values(LsiTarget{"H2SO4", 0.5}, LsiTarget{"HCl", 0.5},
                                           LsiTarget{"H2SO4", -0.5}, LsiTarget{"NaOH", 2.6}));

TEST_F(FeedScalingTest, ATargetLsiAlreadyMetNeedsNoSearch) {
    auto item = buildFeedCase(brackishFeed());
    ASSERT_TRUE(run(item, smNoChemicals).result);
    const double lsi = item->Fed_Rejected()->Lsi();
    item = buildFeedCase(brackishFeed());
    const Outcome o = run(item, smDoseToLSI, item->WaterFed()->pH(), lsi + 0.005, 0.01);
    ASSERT_TRUE(o.result);
    EXPECT_EQ(item->Fed_Adjusted()->pH(), item->WaterFed()->pH());
    // The undosed feed's own concentrate LSI, not the target.
    EXPECT_EQ(item->Fed_Rejected()->Lsi(), lsi);
}

// The adjusted feed that a failed search leaves: the first evaluation at the start pH,
// which is what dosing to that pH computes.
void expectFirstEvaluationState(cDREVProjItem& failed, double startPH) {
    auto reference = buildFeedCase(brackishFeed());
    std::int32_t number = 0;
    std::string text;
    ASSERT_TRUE(cDREVFeed().CalcScaling(reference, smDoseToPH, kT, startPH, 0, 0, 0, "Na", "Cl", number, text, kRounds,
                                        0.02));
    auto expected = reference->Fed_Adjusted();
    auto actual = failed.Fed_Adjusted();
    EXPECT_EQ(actual->pH(), startPH);
    ASSERT_EQ(actual->Impurities()->Count(), expected->Impurities()->Count());
    for (std::int32_t k = 1; k <= expected->Impurities()->Count(); ++k)
        EXPECT_NEAR(actual->Impurities()->Item(k)->Concentration()->Value(),
                    expected->Impurities()->Item(k)->Concentration()->Value(), 1e-9)
            << expected->Impurities()->Item(k)->Component()->Short_Name();
}

TEST_F(FeedScalingTest, AnUnreachableTargetLsiIsError104AfterTheRoundsWithTheAdjustedFeedRestored) {
    // Two rounds cannot bring the concentrate from about 2 to −1.
    auto item = buildFeedCase(brackishFeed());
    const double start = 7.0;
    item->AcidAdded()->Value(0);
    const Outcome o = run(item, smDoseToLSI, start, -1.0, 0.01, 2);
    EXPECT_FALSE(o.result);
    EXPECT_EQ(o.number, 104);
    EXPECT_EQ(o.text, "Reject LSI does not converge after 3 rounds of LSI calculation.");
    expectFirstEvaluationState(*item, start);
}

TEST_F(FeedScalingTest, ATargetLsiThatNeedsAPHBeyond0To14IsError104) {
    for (double target : {12.0, -40.0}) {
        auto item = buildFeedCase(brackishFeed());
        const Outcome o = run(item, smDoseToLSI, 7.0, target, 0.01);
        EXPECT_FALSE(o.result) << target;
        EXPECT_EQ(o.number, 104) << target << ": " << o.text;
        EXPECT_EQ(o.text, "Reject LSI does not converge after 21 rounds of LSI calculation.");
        expectFirstEvaluationState(*item, 7.0);
    }
}

TEST_F(FeedScalingTest, ASecondRunOnTheSameCaseGivesTheSameResult) {
    // Every run makes the adjusted feed and the concentrate again from the raw feed.
    FeedDesign design = brackishFeed();
    design.dosingChemical = "HCl";
    auto item = buildFeedCase(design);
    ASSERT_TRUE(run(item, smDoseToLSI, 7.6, 0.5, 0.01).result);
    const double pH = item->Fed_Adjusted()->pH();
    const double dose = item->AcidAdded()->Value();
    const double chloride = mgL(*item->Fed_Adjusted(), "Cl");
    ASSERT_TRUE(run(item, smDoseToLSI, 7.6, 0.5, 0.01).result);
    // The first run also gave the raw feed its hydroxide, which moves its carbonate
    // constants a little (relative 1e-8); a dose applied twice would be 88 mg/L off.
    EXPECT_NEAR(item->Fed_Adjusted()->pH(), pH, 1e-6);
    EXPECT_NEAR(item->AcidAdded()->Value(), dose, 1e-4);
    EXPECT_NEAR(mgL(*item->Fed_Adjusted(), "Cl"), chloride, 1e-4);
}

// A search for a target index leaves the adjusted feed, and the dose, that dosing to the
// pH it found gives: the search treats the raw feed with the ions that balance its charge,
// as dosing to a pH does, so that a case calculated again at its stored pH keeps its dose.
struct SearchThenPH {
    const char* water;   // "brackish" or "seawater"
    std::int32_t mode;   // smDoseToLSI or smDoseToSDSI
    double startPH;
    double target;
};

class FeedScalingSearchThenPH : public FeedScalingTest, public ::testing::WithParamInterface<SearchThenPH> {};

TEST_P(FeedScalingSearchThenPH, DosingToThePHFoundGivesTheDoseFound) {
    const SearchThenPH k = GetParam();
    FeedDesign design = std::string(k.water) == "seawater" ? seawaterFeed() : brackishFeed();
    design.dosingChemical = "H2SO4";
    auto item = buildFeedCase(design);
    // The raw feed's charge is not balanced: the balanced water holds more sodium or chloride.
    auto raw = item->WaterFed();
    raw->CalBalanceIonConc("Na", "Cl");
    double balancing = 0;   // mg/L
    for (const char* ion : {"Na", "Cl"}) {
        const auto solute = raw->Impurities()->Item(raw->fdSoluteIndex(ion));
        balancing += std::fabs(solute->Balance_Conc()->Value() - solute->Concentration()->Value());
    }
    ASSERT_GT(balancing, 1.0) << "mg/L of balancing ions";

    // The tab, shown, has calculated the case once: the raw feed has its hydroxide, whose
    // first computation moves the carbonate constants by a relative 1e-8.
    ASSERT_TRUE(run(item, smNoChemicals).result);
    const Outcome search = run(item, k.mode, k.startPH, k.target, 0.01);
    ASSERT_TRUE(search.result) << search.number << " " << search.text;
    const double pH = item->Fed_Adjusted()->pH();
    const double dose = item->AcidAdded()->Value();
    ASSERT_NE(pH, item->WaterFed()->pH()) << "the search dosed";
    std::vector<double> searched;
    for (const auto& solute : *item->Fed_Adjusted()->Impurities()) searched.push_back(solute->Concentration()->Value());
    const double temperature = item->Fed_Adjusted()->Temperature()->Value();

    const Outcome atPH = run(item, smDoseToPH, pH);
    ASSERT_TRUE(atPH.result) << atPH.number << " " << atPH.text;
    EXPECT_NEAR(item->AcidAdded()->Value(), dose, 1e-9 * dose);
    EXPECT_EQ(item->Fed_Adjusted()->Temperature()->Value(), temperature) << "the scaling temperature";
    auto adjusted = item->Fed_Adjusted()->Impurities();
    ASSERT_EQ(static_cast<std::size_t>(adjusted->Count()), searched.size());
    for (std::int32_t k2 = 1; k2 <= adjusted->Count(); ++k2)
        EXPECT_NEAR(adjusted->Item(k2)->Concentration()->Value(), searched[k2 - 1], 1e-9 * searched[k2 - 1] + 1e-12)
            << adjusted->Item(k2)->Component()->Short_Name();
}

INSTANTIATE_TEST_SUITE_P(Targets, FeedScalingSearchThenPH,
                         ::testing::Values(SearchThenPH{"brackish", smDoseToLSI, 7.6, 0.5},
                                           SearchThenPH{"brackish", smDoseToLSI, 7.0, -0.5},
                                           SearchThenPH{"seawater", smDoseToSDSI, 8.1, 0.1}));

// ------------------------------------------------------------------ target S&DSI

struct StiffDavisTarget {
    double startPH;
    double target;
};

class FeedScalingStiffDavisTarget : public FeedScalingTest,
                                    public ::testing::WithParamInterface<StiffDavisTarget> {};

TEST_P(FeedScalingStiffDavisTarget, ReachesTheTargetStiffDavisIndexOfTheConcentrate) {
    auto item = buildFeedCase(seawaterFeed());
    const double target = GetParam().target;
    const Outcome o = run(item, smDoseToSDSI, GetParam().startPH, target, 0.01);
    ASSERT_TRUE(o.result) << o.number << " " << o.text;
    EXPECT_EQ(o.number, 0);
    // The concentrate holds the S&DSI of the dose found, within the tolerance of the target.
    EXPECT_NEAR(item->Fed_Rejected()->StiffDavis(), target, 0.01);
    EXPECT_NEAR(item->Fed_Rejected()->StiffDavis(), stiffDavisOfConcentrate(*item), 1e-9);
}

// From far below the target the search has to raise the pH all the way.
INSTANTIATE_TEST_SUITE_P(Starts, FeedScalingStiffDavisTarget,
                         ::testing::Values(StiffDavisTarget{8.1, 0.0}, StiffDavisTarget{8.1, -0.5},
                                           StiffDavisTarget{5.0, 0.3}, StiffDavisTarget{4.0, 0.0}));

struct UnreachableStiffDavis {
    const char* chemical;
    double target;   // beyond what pH 0 … 14 gives
};

class FeedScalingUnreachableStiffDavis : public FeedScalingTest,
                                         public ::testing::WithParamInterface<UnreachableStiffDavis> {};

TEST_P(FeedScalingUnreachableStiffDavis, IsError104WithTheAdjustedFeedRestored) {
    FeedDesign design = seawaterFeed();
    design.dosingChemical = GetParam().chemical;
    auto item = buildFeedCase(design);
    const Outcome o = run(item, smDoseToSDSI, 7.5, GetParam().target, 0.01);
    EXPECT_FALSE(o.result);
    EXPECT_EQ(o.number, 104) << o.text;
    EXPECT_EQ(o.text, "Reject Stiff Davis does not converge after 21 rounds of Stiff Davis calculation.");
    // Back at the first evaluation at the start pH: the dose to pH 7.5.
    auto reference = buildFeedCase(design);
    ASSERT_TRUE(run(reference, smDoseToPH, 7.5).result);
    EXPECT_EQ(item->Fed_Adjusted()->pH(), 7.5);
    for (const char* ion : {"SO4", "Na", "HCO3", "CO3", "Ca"})
        EXPECT_NEAR(mgL(*item->Fed_Adjusted(), ion), mgL(*reference->Fed_Adjusted(), ion), 1e-9) << ion;
}

INSTANTIATE_TEST_SUITE_P(Targets, FeedScalingUnreachableStiffDavis,
                         ::testing::Values(UnreachableStiffDavis{"NaOH", 30.0}, UnreachableStiffDavis{"H2SO4", -30.0}));

// A search that fails leaves the case's dose as the calculation found it, never the dose
// of a pH it tried on the way (an acid "dosed" upwards, a negative dose of tens of grams
// per litre).
struct FailedSearch {
    const char* water;        // "seawater" or "brackish"
    std::int32_t mode;        // smDoseToSDSI or smDoseToLSI
    double target;
    std::int32_t error;       // 105: the ionic strength of the trial became negative; 104: no convergence
};

class FeedScalingFailedSearch : public FeedScalingTest, public ::testing::WithParamInterface<FailedSearch> {};

TEST_P(FeedScalingFailedSearch, LeavesTheDoseOfTheRestoredAdjustedFeed) {
    const FailedSearch k = GetParam();
    FeedDesign design = std::string(k.water) == "seawater" ? seawaterFeed() : brackishFeed();
    design.dosingChemical = "H2SO4";
    design.recovery = 0.75;
    auto item = buildFeedCase(design);
    const double start = design.pH;   // the search starts where the pH field stands: the raw feed's
    item->AcidAdded()->Value(12.5);   // mg/l, the dose of an earlier calculation
    const Outcome o = run(item, k.mode, start, k.target, 0.01);
    ASSERT_FALSE(o.result);
    EXPECT_EQ(o.number, k.error) << o.text;
    EXPECT_EQ(item->AcidAdded()->Value(), 12.5);
    EXPECT_EQ(item->Fed_Adjusted()->pH(), start) << "the adjusted feed back at the start pH";
}

INSTANTIATE_TEST_SUITE_P(Targets, FeedScalingFailedSearch,
                         ::testing::Values(FailedSearch{"seawater", smDoseToSDSI, 3.0, 105},
                                           FailedSearch{"seawater", smDoseToSDSI, 6.0, 105},
                                           FailedSearch{"brackish", smDoseToSDSI, 6.0, 105},
                                           FailedSearch{"brackish", smDoseToLSI, 6.0, 104}));

// ------------------------------------------------------------------ error outputs

TEST_F(FeedScalingTest, ErrorsOfTheWayDoNotStopModes013) {
    for (std::int32_t mode : {smNoChemicals, smDoseToPH, smSoftening}) {
        auto item = buildFeedCase(seawaterFeed());
        std::int32_t number = 7;
        std::string text = "earlier";
        const bool result =
            cDREVFeed().CalcScaling(item, mode, kT, 8.5, 0, 0.5, 0.2, "Na", "Cl", number, text, kRounds, 0.02);
        EXPECT_TRUE(result) << mode;
        EXPECT_EQ(number, 7) << mode;
        EXPECT_EQ(text, "earlier") << mode;
        // The evaluation stopped at its first check; the boron split still ran.
        EXPECT_EQ(item->Fed_Rejected()->Impurities()->Count(), 0) << mode;
        auto adjusted = item->Fed_Adjusted();
        EXPECT_LT(mgL(*adjusted, "H3BO3"), 25.7) << mode;
    }
}

TEST_F(FeedScalingTest, AnEarlierErrorEndsTheSearchesAfterTheirFirstEvaluation) {
    for (std::int32_t mode : {smDoseToLSI, smDoseToSDSI}) {
        auto item = buildFeedCase(seawaterFeed());
        std::int32_t number = 7;
        std::string text = "earlier";
        EXPECT_FALSE(cDREVFeed().CalcScaling(item, mode, kT, 7.5, 0.2, 0, 0, "Na", "Cl", number, text, kRounds, 0.01))
            << mode;
        EXPECT_EQ(number, 7);
        EXPECT_EQ(text, "earlier");
    }
}

TEST_F(FeedScalingTest, ARawFeedWithoutBicarbonateReports102AndStillEnds) {
    auto item = buildFeedCase(brackishFeed());
    auto raw = item->WaterFed();
    raw->Impurities()->Item(raw->fdSoluteIndex("HCO3"))->Concentration()->Value(0);
    const Outcome o = run(item, smNoChemicals);
    EXPECT_TRUE(o.result);
    EXPECT_EQ(o.number, 102);
    EXPECT_EQ(o.text, "No Bicarbonate");
    EXPECT_EQ(raw->Lsi(), 0);
    // A search cannot start without bicarbonate.
    item = buildFeedCase(brackishFeed());
    raw = item->WaterFed();
    raw->Impurities()->Item(raw->fdSoluteIndex("HCO3"))->Concentration()->Value(0);
    const Outcome search = run(item, smDoseToLSI, 7.0, 0.5, 0.01);
    EXPECT_FALSE(search.result);
    EXPECT_EQ(search.number, 102);
}

}  // namespace
}  // namespace drev::rules
