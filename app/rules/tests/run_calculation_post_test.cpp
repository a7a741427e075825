// What the calculate command adds to a case after the engine: the warning codes of each
// pass, the chemistry of the product streams, a fresh TDS inside the passes and the
// equilibrium CO2 of the system streams.
#include <cmath>

#include "drev/rules/checks/design_checks.h"
#include "run_calculation_test_support.h"

namespace drev::rules::testing {
namespace {

using integration::brackishDesign;

// The case calculated by the engine and left in the engine's units, as the post-run
// phase finds it.
void calculateOnly(const std::shared_ptr<cDREVProject>& p) {
    bool boronRemoved = false;
    PrepareCalculationFeed(p, 1, 0, {"Na", "Cl"}, boronRemoved);
    xml::Document results;
    CalculateSystem(p->Proj_Cases()->Item(1), results);
}

// Every temperature of the case's waters in °F: the project's unit and the feeds'.
void inFahrenheit(cDREVProject& project, double fahrenheit) {
    project.Temperature_Unit(storage::tuFahrenheit);
    auto item = project.Proj_Cases()->Item(1);
    const std::string unit = storage::GetUnitNameByIndex(storage::tuFahrenheit, storage::state().TempUnits);
    for (auto water : {item->WaterFed(), item->WaterFeeds()->Item(1)}) {
        water->Temperature()->Unit_Index(storage::tuFahrenheit);
        water->Temperature()->Unit(unit);
        water->Temperature()->Value(fahrenheit);
    }
}

const std::vector<std::string> kRunCodes = {"ZeroFlux", "TempLow", "TempHigh"};

bool holdsRunCode(const std::vector<std::string>& info) {
    for (const auto& code : kRunCodes)
        if (std::find(info.begin(), info.end(), code) != info.end()) return true;
    return false;
}

class PostRun : public CalculationRunTest {};

TEST_F(PostRun, FeedTemperatureCodeGoesIntoTheFirstPassOnlyAndStaleCodesGo) {
    struct Case {
        double fahrenheit;
        const char* code;   // "" for none
    };
    // 122 °F is 50 °C, in the high-warning band 45 … 65 °C; 77 °F is 25 °C.
    for (const Case& c : {Case{122, "TempHigh"}, Case{77, ""}}) {
        auto p = twoPassProject(brackishDesign());
        inFahrenheit(*p, c.fahrenheit);
        for (int position : {1, 2})
            for (const auto& code : kRunCodes) passOf(p, position)->DesignInfo()->Add(code);
        ASSERT_TRUE(CalculateCase(request(p))) << (prompts.messages.empty() ? "" : prompts.messages.back().text);

        const auto first = texts(passOf(p, 1)->DesignInfo());
        const auto second = texts(passOf(p, 2)->DesignInfo());
        if (*c.code) {
            ASSERT_FALSE(first.empty()) << c.fahrenheit;
            EXPECT_EQ(first.front(), c.code);
            EXPECT_EQ(std::count(first.begin(), first.end(), std::string(c.code)), 1);
        }
        for (const auto& code : kRunCodes)
            if (code != c.code) {
                EXPECT_EQ(std::count(first.begin(), first.end(), code), 0) << code << " " << c.fahrenheit;
            }
        EXPECT_FALSE(holdsRunCode(second)) << c.fahrenheit;
        // The feed is back in °F.
        auto feed = p->Proj_Cases()->Item(1)->System()->feed_stream();
        EXPECT_EQ(feed->Temperature()->Unit_Index(), storage::tuFahrenheit);
        EXPECT_NEAR(feed->Temperature()->Value(), c.fahrenheit, 1e-9);
    }
}

TEST_F(PostRun, ZeroFluxAndGuidelineCodesGoIntoThePassTheyConcern) {
    // A second pass of one stage of three vessels at 80 % leaves too little concentrate
    // per vessel and works its elements beyond their recovery limit.
    auto design = brackishDesign();
    auto p = projectOf(design);
    integration::addPass(*p, design, integration::PassLayout{.product = "BW8-4000XLE", .stages = {{3, 6}}, .recovery = 0.8});
    calculateOnly(p);
    // An element of the first pass's second stage that gives no permeate.
    passOf(p, 1)->Stages()->Item(2)->PressureVessels()->PV()->Elements()->Item(6)->permeate_stream()->Flow()->Value(0);
    CompleteCalculatedCase(p, 1, {"Na", "Cl"});

    const auto first = texts(passOf(p, 1)->DesignInfo());
    const auto second = texts(passOf(p, 2)->DesignInfo());
    EXPECT_EQ(first, std::vector<std::string>{"ZeroFlux|2"});
    ASSERT_FALSE(second.empty());
    for (const auto& code : second) {
        EXPECT_TRUE(code.rfind("ElementRecoveryExceeded|BW8-4000XLE|", 0) == 0 ||
                    code.rfind("ConcentrateTooLow|BW8-4000XLE|", 0) == 0)
            << code;
    }
}

TEST_F(PostRun, DesignsWhosePressureDoesNotOvercomeTheOsmoticPressureNameTheirStages) {
    // Seawater (about 370 psi of osmotic pressure) fed at 100 psig by stage 1's own pump:
    // the engine finds a trickle of permeate almost as salty as the feed.
    auto seawater = projectOf(integration::seawaterDesign());
    passOf(seawater)->Stages()->Item(1)->BoosterPump()->Pressure()->Value(100);
    // The brackish water at 99 % recovery: its concentrate reaches about 190,000 mg/L.
    auto design = brackishDesign();
    design.recovery = 0.99;
    auto brackish = projectOf(design);
    const std::pair<std::shared_ptr<cDREVProject>, std::vector<std::string>> cases[] = {
        {seawater, {"ZeroFlux|1"}}, {brackish, {"ZeroFlux|1", "ZeroFlux|2"}}};
    for (const auto& [p, expected] : cases) {
        ASSERT_TRUE(CalculateCase(request(p))) << (prompts.messages.empty() ? "" : prompts.messages.back().text);
        auto info = texts(passOf(p)->DesignInfo());
        info.resize(std::min(info.size(), expected.size()));
        EXPECT_EQ(info, expected);
    }
}

TEST_F(PostRun, ProductStreamsAreBalancedWithTheirIndices) {
    auto p = twoPassProject(brackishDesign());
    ASSERT_TRUE(CalculateCase(request(p)));
    auto system = p->Proj_Cases()->Item(1)->System();
    const std::pair<const char*, std::shared_ptr<cWater>> products[] = {
        {"system permeate", system->permeate_stream()},          {"system concentrate", system->Concentrate_Stream()},
        {"pass 1 permeate", passOf(p, 1)->permeate_stream()},    {"pass 1 concentrate", passOf(p, 1)->Concentrate_Stream()},
        {"pass 2 permeate", passOf(p, 2)->permeate_stream()},    {"pass 2 concentrate", passOf(p, 2)->Concentrate_Stream()}};
    for (const auto& [label, water] : products) {
        // Balanced to rounding: 1e-6 of the cations and 1e-9 meq/L.
        using namespace drev::test::conservation;
        expectElectroneutral(waterOf(*water, Reading::Balanced), label, 1e-6, 1e-9);
        EXPECT_EQ(water->SaturatedChems()->Count(), 6);
    }
    // The hard brackish water concentrated four times is supersaturated with calcium
    // carbonate; the permeates hold almost no calcium or alkalinity.
    EXPECT_GT(passOf(p, 1)->Concentrate_Stream()->Lsi(), 1);
    EXPECT_LT(passOf(p, 1)->permeate_stream()->Lsi(), -1);
    EXPECT_LT(passOf(p, 2)->permeate_stream()->Lsi(), passOf(p, 1)->permeate_stream()->Lsi());
    EXPECT_EQ(texts(passOf(p, 1)->Concentrate_Stream()->Warnings()),
              (std::vector<std::string>{"LangelierHigh", "StiffDavisHigh", "AntiscalantsRequired"}));
}

// Every water the run reports takes its TDS from the solutes this calculation gave it,
// whatever it held before (a stored total other than 0 is never recomputed by reading):
// the system's feed, permeate and concentrate, the blend and split points' waters, each
// pass, stage, vessel and element. The system's permeate and concentrate take the carbon
// dioxide of their own carbonate: without blending the permeate is the last pass's water,
// the concentrate of two passes is the blend of both passes' concentrates.
TEST_F(PostRun, EveryTdsOfTheCaseIsFreshAndTheSystemStreamsTakeTheirOwnCo2) {
    auto p = twoPassProject(brackishDesign());
    calculateOnly(p);
    auto system = p->Proj_Cases()->Item(1)->System();
    // Stale values that the post-run phase must not leave.
    std::vector<std::shared_ptr<cWater>> every = {system->feed_stream(), system->permeate_stream(),
                                                  system->Concentrate_Stream()};
    for (const auto& blend : *system->Convergences())
        for (auto w : {blend->Feed1_Stream(), blend->Feed2_Stream(), blend->Out_Stream()}) every.push_back(w);
    for (const auto& split : *system->Divergences())
        for (auto w : {split->feed_stream(), split->Out1_Stream(), split->Out2_Stream()}) every.push_back(w);
    ASSERT_GT(system->Convergences()->Count(), 0) << "the blend point of the two passes' concentrates";
    for (const auto& pass : *system->Passes()) {
        for (auto w : {pass->feed_stream(), pass->permeate_stream(), pass->Concentrate_Stream()}) every.push_back(w);
        for (const auto& blend : *pass->Convergences())
            for (auto w : {blend->Feed1_Stream(), blend->Feed2_Stream(), blend->Out_Stream()}) every.push_back(w);
        for (const auto& stage : *pass->Stages()) {
            for (auto w : {stage->feed_stream(), stage->permeate_stream(), stage->Concentrate_Stream()}) every.push_back(w);
            auto vessel = stage->PressureVessels()->PV();
            for (auto w : {vessel->feed_stream(), vessel->permeate_stream(), vessel->Concentrate_Stream()})
                every.push_back(w);
            for (const auto& element : *vessel->Elements())
                for (auto w : {element->feed_stream(), element->permeate_stream(), element->Concentrate_Stream()})
                    every.push_back(w);
        }
    }
    for (auto& water : every) water->TDS()->Value(123456);

    CompleteCalculatedCase(p, 1, {"Na", "Cl"});
    // Each TDS read afresh: the sum of its solutes but carbon dioxide (H2CO3).
    for (auto& water : every) {
        double sum = 0;
        bool carbonDioxide = false;
        for (const auto& solute : *water->Impurities()) {
            if (solute->Component()->Short_Name() == "H2CO3" && !carbonDioxide) {
                carbonDioxide = true;
                continue;
            }
            sum += solute->Concentration()->Value();
        }
        EXPECT_NEAR(water->TDS()->Value(), sum, 1e-9 * sum + 1e-12);
    }

    // The system's permeate is the last pass's, its CO2 that pass's; its concentrate, the two
    // passes' concentrates blended, has a CO2 of its own, between theirs.
    auto first = passOf(p, 1);
    auto last = passOf(p, 2);
    EXPECT_GT(last->permeate_stream()->Equi_CO2(), 0);
    EXPECT_DOUBLE_EQ(system->permeate_stream()->Equi_CO2(), last->permeate_stream()->Equi_CO2());
    const double co2 = system->Concentrate_Stream()->Equi_CO2();
    EXPECT_GT(co2, std::min(first->Concentrate_Stream()->Equi_CO2(), last->Concentrate_Stream()->Equi_CO2()));
    EXPECT_LT(co2, std::max(first->Concentrate_Stream()->Equi_CO2(), last->Concentrate_Stream()->Equi_CO2()));
    // Pass numbers play no part in it.
    first->PassNum(2);
    last->PassNum(1);
    CompleteCalculatedCase(p, 1, {"Na", "Cl"});
    EXPECT_DOUBLE_EQ(system->Concentrate_Stream()->Equi_CO2(), co2);
    EXPECT_DOUBLE_EQ(system->permeate_stream()->Equi_CO2(), last->permeate_stream()->Equi_CO2());
}

// A feed entered as a total TDS keeps that total in the system's feed, which its solutes
// need not make; every other water takes the sum of its solutes.
TEST_F(PostRun, AFeedEnteredAsATotalKeepsItsTdsInTheSystemFeed) {
    auto p = projectOf(brackishDesign());
    calculateOnly(p);
    auto item = p->Proj_Cases()->Item(1);
    item->EnterIons(false);
    auto system = item->System();
    system->feed_stream()->TDS()->Value(2500);
    system->permeate_stream()->TDS()->Value(2500);
    CompleteCalculatedCase(p, 1, {"Na", "Cl"});
    EXPECT_EQ(system->feed_stream()->TDS()->Value(), 2500);
    EXPECT_LT(system->permeate_stream()->TDS()->Value(), 100);
}

TEST_F(PostRun, SystemWithoutPassesFailsOnlyWhenACodeHasNoPassToGoTo) {
    auto p = projectOf(brackishDesign());
    auto item = p->Proj_Cases()->Item(1);
    auto system = item->System();
    system->Passes()->Remove(1);
    // Product streams that hold the feed water, as an engine that passed it through.
    item->CalWaterMixture();
    auto blend = item->WaterFed();
    for (auto product : {system->permeate_stream(), system->Concentrate_Stream()}) item->CpWaterData(blend, product);
    system->feed_stream()->Temperature()->Value(25);
    EXPECT_NO_THROW(CompleteCalculatedCase(p, 1, {"Na", "Cl"}));
    system->feed_stream()->Temperature()->Value(50);   // "TempHigh", and no first pass
    try {
        CompleteCalculatedCase(p, 1, {"Na", "Cl"});
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.Number, err::SubscriptOutOfRange);
    }
}

}  // namespace
}  // namespace drev::rules::testing
