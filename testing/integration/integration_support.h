#pragma once
#include "drev/test/recording_host.h"
// The program's path through the delivered libraries, on the shipped reference data:
// start-up from the configuration archive, a case built in the data model from the
// configuration (components, products, units), the calculate command's run (feed
// chemistry, engine units, flow network, stream identifiers, the runtime bridge with the
// real engine, user units again), and readings of a calculated system in the engine's
// units for comparison and physics checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/factory.h"
#include "drev/base/host.h"
#include "drev/base/xml.h"
#include "drev/rules/water_chemistry/feed_scaling.h"
#include "drev/rules/run/calculation_run.h"
#include "drev/rules/main_window/startup.h"
#include "drev/rules/settings/program_state.h"
#include "drev/model/model.h"
#include "drev/runtime/stream_map.h"
#include "drev/runtime/sys_calc.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/element_assignment.h"
#include "drev/storage/globals.h"
#include "drev/storage/storage_state.h"
#include "drev/storage/units.h"
#include "drev/storage/zip_file.h"
#include "drev/test/conservation_model.h"
#include "drev/test/program_files.h"
#include "drev/test/shipped_configuration.h"
#include "drev/test/stored_results.h"
#include "drev/program/components.h"

namespace drev::integration {

using namespace drev::model;
using namespace drev::storage;

// ------------------------------------------------------------------ hosts

// Records what the libraries show; answers No (the engine's refinement question).
using drev::test::RecordingHost;

// ------------------------------------------------------------------ start-up

inline std::filesystem::path dataFolder() { return DREV_DATA_DIR; }
inline std::filesystem::path configurationArchive() { return dataFolder() / "DREVCFG.DREVDB"; }

// The configuration document of the shipped archive, parsed once per test program.
using test::shippedConfiguration;

// What start-up does before any window: the program's files located (by default the built
// program's, with the shipped data folder), the configuration document (a copy of the
// shipped one unless a suite that keeps one copy for all its tests passes it as
// `configuration`) and the lookup lists, then the components, in start-up's order and
// through its own steps and registration. The storage messages go to `host`.
inline void startUp(UserHost& host, std::shared_ptr<xml::Document> configuration = nullptr,
                    const rules::main_window::StartupOptions& programFiles = test::shippedProgramFiles()) {
    test::loadShippedConfiguration(host, std::move(configuration), programFiles);
    drev::program::RegisterComponents();
}

// The program's state after start-up for every test; each test starts with no message.
class IntegrationTest : public ::testing::Test {
protected:
    // Each test starts from a fresh program state and leaves none behind.
    void SetUp() override {
        rules::ResetProgramState();
        startUp(host);
    }
    void TearDown() override { rules::ResetProgramState(); }

    RecordingHost host;
};

// ------------------------------------------------------------------ a case

struct Ion {
    const char* name;   // component Short_Name
    double mgL;
};

struct StageLayout {
    std::int16_t vessels;
    std::int16_t elements;   // per vessel
};

// One feed water and a one-pass system, as the entry form records it. Flows are given in
// gpm and pressures in psig; the case is entered in the unit set's units.
struct CaseDesign {
    std::string name;
    std::int16_t unitSet = usGpmPsig;
    std::vector<Ion> analysis;        // mg/L, before the charge balance
    double feedPH = 7.5;
    double temperature = 25;          // °C
    std::int16_t waterType = 1;       // identifier of storage::state().WaterTypeList
    double feedFlow = 100;            // gpm
    double recovery = 0.75;           // pass recovery, a fraction
    double pumpPressure = 150;        // psig; above 0: the pass pump is controlled
    double pumpEfficiency = 0.8;
    double fouling = 0.85;
    std::string product;
    std::vector<StageLayout> stages;
};

inline double toUnit(std::int16_t toIndex, UnitCategory category, double value, std::int16_t fromIndex) {
    return cDREVMain().ConvertUnit(toIndex, category, value, fromIndex);
}

// A water holding every component of the configuration, with the given concentrations.
inline std::shared_ptr<cWater> configuredWater(const std::vector<Ion>& analysis) {
    auto water = std::make_shared<cWater>();
    cDREVMain().GetWaterImpurityDataXML(water, *storage::state().CfgDoc);
    for (const Ion& ion : analysis) {
        const std::int16_t position = water->fdSoluteIndex(ion.name);
        if (position < 1) raise(err::InvalidArgument, std::string("no component ") + ion.name, "integration test");
        water->Impurities()->Item(position)->Concentration()->Value(ion.mgL);
    }
    return water;
}

// Vessel of one stage: `elements` elements of the product, each filled from the
// configuration, membranes at the pass's fouling factor.
inline void fillVessel(cStage& stage, const CaseDesign& design, const StageLayout& layout) {
    auto vessel = stage.PressureVessels()->PV();
    vessel->ID(1);
    vessel->PV_Name("Pressure Vessel");
    vessel->Num_Elements(layout.elements);
    auto elements = vessel->Elements();
    for (std::int16_t e = 1; e <= layout.elements; ++e) {
        elements->Element(nullptr);
        auto element = elements->Element();
        element->ID(e);
        element->ProdName(design.product);
        AssignElementData(element);
        element->Membrane()->fouling_factor(design.fouling);
        elements->Add(element);
    }
}

// A project of one case, entered in the units of the design's unit set.
inline std::shared_ptr<cDREVProject> buildProject(const CaseDesign& design) {
    const std::int16_t flowUnit = FlowUnitOfUnitSet(design.unitSet);
    const std::int16_t pressureUnit = PressureUnitOfUnitSet(design.unitSet);
    auto flow = [&](double gpm) { return toUnit(flowUnit, ucFlowRate, gpm, fuGpm); };
    auto pressure = [&](double psig) { return toUnit(pressureUnit, ucPressure, psig, puPsig); };

    auto project = std::make_shared<cDREVProject>();
    project->Proj_Name(design.name);
    project->Unit()->ID(design.unitSet);
    project->Unit()->RName(cDREVMain().GetDescName(storage::state().UnitSetList, design.unitSet));
    project->Flow_Unit_Idx(flowUnit);
    project->Press_Unit_Idx(pressureUnit);
    project->Temperature_Unit(tuCelsius);
    project->Num_Cases(1);

    auto item = std::make_shared<cDREVProjItem>();
    item->ItemNum(1);
    item->EnterIons(true);
    item->Balance_Chem()->ID(1);
    item->Balance_Chem()->RName(cDREVMain().GetDescName(storage::state().BalanceChemList, 1));
    item->Dosing_Chem()->ID(1);
    item->Dosing_Chem()->RName(cDREVMain().GetDescName(storage::state().DosingChemList, 1));
    item->SpareSalts(storage::state().SpareSalts);
    const std::string waterType = cDREVMain().GetDescName(storage::state().WaterTypeList, design.waterType);

    // The blended feed carries the case's flow, temperature and units; the one feed water
    // carries the analysis.
    auto fed = configuredWater({});
    fed->Flow()->Unit_Index(flowUnit);
    fed->Flow()->Unit(GetUnitNameByIndex(flowUnit, storage::state().FlowUnits));
    fed->Flow()->Value(flow(design.feedFlow));
    fed->Pressure()->Unit_Index(pressureUnit);
    fed->Pressure()->Unit(GetUnitNameByIndex(pressureUnit, storage::state().PressUnits));
    fed->Temperature()->Unit_Index(tuCelsius);
    fed->Temperature()->Unit(GetUnitNameByIndex(tuCelsius, storage::state().TempUnits));
    fed->Temperature()->Value(design.temperature);
    fed->TDS()->Unit_Index(1);
    fed->TDS()->Unit(GetUnitNameByIndex(1, storage::state().ConcUnits));
    fed->ID(design.waterType);
    fed->Water_Type(waterType);
    item->WaterFed(fed);

    auto feed = configuredWater(design.analysis);
    feed->FeedNum(1);
    feed->ID(design.waterType);
    feed->Feeding_Fraction(1.0F);
    feed->pH(design.feedPH);
    feed->Temperature()->Unit_Index(tuCelsius);
    feed->Temperature()->Value(design.temperature);
    item->WaterFeeds()->Add(feed);

    auto system = item->System();
    system->ID(1);
    system->SName(design.name);
    system->EnablePWTdP(true);
    system->feed_stream()->ID(design.waterType);
    system->feed_stream()->Water_Type(waterType);
    system->feed_stream()->Flow()->Value(flow(design.feedFlow));
    system->permeate_stream()->Flow()->Value(flow(design.feedFlow * design.recovery));

    auto passes = system->Passes();
    passes->SysPass(nullptr);
    auto pass = passes->SysPass();
    pass->ID(1);
    pass->PassNum(1);
    pass->Pass_Name(Variant(std::string("Pass 1")));
    pass->Recovery(design.recovery);
    pass->fouling_factor(design.fouling);
    pass->feed_stream()->ID(design.waterType);
    pass->feed_stream()->Water_Type(waterType);
    pass->feed_stream()->Flow()->Value(flow(design.feedFlow));
    pass->permeate_stream()->Flow()->Value(flow(design.feedFlow * design.recovery));
    pass->Concentrate_Stream()->Flow()->Value(flow(design.feedFlow * (1 - design.recovery)));
    pass->Pump()->Pressure()->Value(pressure(design.pumpPressure));
    pass->Pump()->Efficiency(design.pumpEfficiency);
    auto stages = pass->Stages();
    for (std::size_t s = 0; s < design.stages.size(); ++s) {
        stages->Stage(nullptr);
        auto stage = stages->Stage();
        const auto id = static_cast<std::int16_t>(s + 1);
        stage->ID(id);
        stage->Stage_Name("Stage " + std::to_string(id));
        stage->Num_PVs(design.stages[s].vessels);
        stage->PressDropInPlumbing()->Unit_Index(pressureUnit);
        stage->PressDropInPlumbing()->Value(pressure(5.0));   // the new stage's 5 psi
        stage->BoosterPump()->Efficiency(design.pumpEfficiency);
        stage->BoosterPumpOption("None");
        fillVessel(*stage, design, design.stages[s]);
        stages->Add(std::shared_ptr<cStage>(stage));
    }
    passes->Add(pass);
    pass->CalcPumpSetPoint();
    system->Recovery(design.recovery);
    item->ScalingRecovery(system->Recovery());

    cDREVMain().AssignStreamUnit2Proj(item, fed);
    project->Proj_Cases()->Add(item);
    return project;
}

// ------------------------------------------------------------------ more passes, recycle, blending

// The settings of a further pass fed by the permeate of the pass before.
struct PassLayout {
    std::string product;
    std::vector<StageLayout> stages;
    double recovery = 0.85;
    double pumpPressure = 150;   // psig
    double sideFeedPH = 0;       // target pH of the pass's feed; 0 for no dosing
    std::int32_t dosingChem = 3; // NaOH
    std::int16_t waterType = 8;  // RO permeate
};

// Adds a pass after the last one, its feed the previous pass's permeate, in the units of
// the project; the stream units are assigned anew.
inline void addPass(cDREVProject& project, const CaseDesign& design, const PassLayout& layout) {
    auto item = project.Proj_Cases()->Item(1);
    auto system = item->System();
    auto passes = system->Passes();
    auto previous = passes->Item(static_cast<int>(passes->Count()));
    const std::int16_t pressureUnit = project.Press_Unit_Idx();
    const double feedFlow = previous->permeate_stream()->Flow()->Value();
    const std::string waterType = cDREVMain().GetDescName(storage::state().WaterTypeList, layout.waterType);

    passes->SysPass(nullptr);
    auto pass = passes->SysPass();
    const auto id = static_cast<std::int16_t>(passes->Count() + 1);
    pass->ID(id);
    pass->PassNum(id);
    pass->Pass_Name(Variant("Pass " + std::to_string(id)));
    pass->Recovery(layout.recovery);
    pass->fouling_factor(design.fouling);
    pass->feed_stream()->Water_Type(waterType);
    pass->feed_stream()->Flow()->Value(feedFlow);
    pass->permeate_stream()->Flow()->Value(feedFlow * layout.recovery);
    pass->Concentrate_Stream()->Flow()->Value(feedFlow * (1 - layout.recovery));
    pass->Pump()->Pressure()->Value(toUnit(pressureUnit, ucPressure, layout.pumpPressure, puPsig));
    pass->Pump()->Efficiency(design.pumpEfficiency);
    pass->SideFeed()->pH(layout.sideFeedPH);
    if (layout.sideFeedPH > 0) {
        pass->SideFeed()->Dosing_Chem()->ID(layout.dosingChem);
        pass->SideFeed()->Dosing_Chem()->RName(cDREVMain().GetDescName(storage::state().DosingChemList, layout.dosingChem));
    }
    CaseDesign stageDesign = design;
    stageDesign.product = layout.product;
    auto stages = pass->Stages();
    for (std::size_t s = 0; s < layout.stages.size(); ++s) {
        stages->Stage(nullptr);
        auto stage = stages->Stage();
        const auto sid = static_cast<std::int16_t>(s + 1);
        stage->ID(sid);
        stage->Stage_Name("Stage " + std::to_string(sid));
        stage->Num_PVs(layout.stages[s].vessels);
        stage->PressDropInPlumbing()->Unit_Index(pressureUnit);
        stage->PressDropInPlumbing()->Value(toUnit(pressureUnit, ucPressure, 5.0, puPsig));
        stage->BoosterPump()->Efficiency(design.pumpEfficiency);
        stage->BoosterPumpOption("None");
        fillVessel(*stage, stageDesign, layout.stages[s]);
        stages->Add(std::shared_ptr<cStage>(stage));
    }
    passes->Add(pass);
    pass->CalcPumpSetPoint();
    system->permeate_stream()->Flow()->Value(feedFlow * layout.recovery);
    system->Recovery(0);
    cDREVMain().AssignStreamUnit2Proj(item, item->WaterFed());
}

// A stage recycle into `toStage` of pass 1 from the concentrate of `fromStage`, in gpm.
inline void addStageRecycle(cDREVProject& project, std::int16_t toStage, std::int16_t fromStage, double gpm) {
    auto pass = project.Proj_Cases()->Item(1)->System()->Passes()->Item(1);
    pass->StageRecirc(true);
    auto stage = pass->Stages()->Item(toStage);
    stage->RecircleFrom(fromStage);
    stage->RecircleStream()->Flow()->Value(toUnit(project.Flow_Unit_Idx(), ucFlowRate, gpm, fuGpm));
}

// Part of the last pass's feed (gpm) blended into the product.
inline void addPermeateBlending(cDREVProject& project, double gpm) {
    auto system = project.Proj_Cases()->Item(1)->System();
    system->BlendPermeate(true);
    auto flow = system->BlendPermeateFlow();
    flow->Unit_Index(project.Flow_Unit_Idx());
    flow->Unit(GetUnitNameByIndex(project.Flow_Unit_Idx(), storage::state().FlowUnits));
    flow->Value(toUnit(project.Flow_Unit_Idx(), ucFlowRate, gpm, fuGpm));
}

// ------------------------------------------------------------------ the calculation run

// The calculate command on case `caseNumber` with the raw feed entered as ions: each feed
// balanced with NaCl, blended, the blend's hydroxide, balance and carbonate equilibrium,
// its Langelier and Stiff & Davis indices and saturation; the blend copied into the system and first pass
// feed; the case in the engine's units; flow network and stream identifiers; the runtime
// bridge with the real engine. The case stays in the engine's units, as the program's
// post-run routine takes it (after an error it is in the user's units again, and the error
// reaches the caller).
inline void calculateInEngineUnits(const std::shared_ptr<cDREVProject>& project, std::int16_t caseNumber,
                                   UserHost& host) {
    auto item = project->Proj_Cases()->Item(caseNumber);
    item->AcidAdded()->Value(0);
    for (const auto& feed : *item->WaterFeeds()) feed->CalBalancedConc(CalBase::IonicConc, "Na", "Cl");
    item->CalWaterMixture();
    auto fed = item->WaterFed();
    fed->CalOHonPH();
    fed->CalBalancedConc(CalBase::IonicConc, "Na", "Cl");
    std::int32_t errorNumber = 0;
    std::string errorText;
    fed->CalcGasEquilibrium(CalEquilibrium::calCOO, errorNumber, errorText);
    if (errorNumber != 0) raise(errorNumber, errorText, "CalcGasEquilibrium");
    const double celsius = toUnit(tuCelsius, ucTemperature, fed->Temperature()->Value(), project->Temperature_Unit());
    fed->Lsi(rules::cDREVFeed().CalcLSIonWaterConc(fed, 1.0, static_cast<float>(celsius), errorNumber, errorText));
    fed->StiffDavis(item->CalStiffDavis(static_cast<Wtyp>(-1), celsius, static_cast<float>(fed->pH()), fed));
    item->CalcSaturation(fed);
    auto systemFeed = item->System()->feed_stream();
    item->CpWaterData(fed, systemFeed, true);
    auto passes = item->System()->Passes();
    if (passes->Count() >= 1) {
        auto passFeed = passes->Item(1)->feed_stream();
        item->CpWaterData(systemFeed, passFeed);
    }

    try {
        xml::Document results;
        rules::CalculateSystem(item, results, &host);   // the calculate command's engine phase
    } catch (...) {
        ConvertProjectToUserUnits(project, caseNumber, false);
        throw;
    }
}

// The same, with the case in the user's units again afterwards.
inline void calculate(const std::shared_ptr<cDREVProject>& project, std::int16_t caseNumber, UserHost& host) {
    calculateInEngineUnits(project, caseNumber, host);
    ConvertProjectToUserUnits(project, caseNumber, false);
}

inline std::shared_ptr<cDREVSys> systemOf(cDREVProject& project) { return project.Proj_Cases()->Item(1)->System(); }

// ------------------------------------------------------------------ readings

// A quantity in the engine's unit of its category (gpm, psig, °C), from the unit its own
// Unit_Index names. A quantity without a unit (index 0: the streams of the blend points,
// made after the case went into the engine's units) holds engine units, as the return to
// the user's units assumes.
inline double inEngineUnits(cQty& quantity, UnitCategory category) {
    const std::int16_t engineUnit = category == ucTemperature ? tuCelsius : 1;
    const std::int16_t unit = quantity.Unit_Index() == 0 ? engineUnit : quantity.Unit_Index();
    return toUnit(engineUnit, category, quantity.Value(), unit);
}

// Every value that the calculation writes into the system, in the engine's units, by
// place: the system's, each pass's and each stage's streams, pumps and blend and split
// points, each stage's vessel and its elements. With `tds` the total dissolved solids of
// each water as the reports show them (read after the post-run phase, which lets each
// water compute its own).
inline void placeWater(test::stored::Results& r, const std::string& place, cWater& water, bool tds) {
    test::stored::Place p{place, {}};
    p.add("flow", inEngineUnits(*water.Flow(), ucFlowRate));
    p.add("pressure", inEngineUnits(*water.Pressure(), ucPressure));
    p.add("osmoticPressure", inEngineUnits(*water.OsmoticPressure(), ucPressure));
    p.add("temperature", inEngineUnits(*water.Temperature(), ucTemperature));
    p.add("pH", water.pH());
    if (tds) p.add("TDS", water.TDS()->Value());
    for (const auto& solute : *water.Impurities()) p.add(solute->Component()->Short_Name(), solute->Concentration()->Value());
    r.push_back(std::move(p));
}

inline void placePump(test::stored::Results& r, const std::string& place, cPump& pump) {
    test::stored::Place p{place, {}};
    p.add("pressure", inEngineUnits(*pump.Pressure(), ucPressure));
    p.add("efficiency", pump.Efficiency());
    p.add("power", pump.PumpPower()->Value());
    r.push_back(std::move(p));
}

inline void placeNodes(test::stored::Results& r, const std::string& level, colConvergences& blends,
                       colDivergences& splits, bool tds) {
    for (const auto& node : blends) {
        const std::string c = level + " C" + std::to_string(node->ID());
        placeWater(r, c + " feed1", *node->Feed1_Stream(), tds);
        placeWater(r, c + " feed2", *node->Feed2_Stream(), tds);
        placeWater(r, c + " output", *node->Out_Stream(), tds);
    }
    for (const auto& node : splits) {
        const std::string d = level + " D" + std::to_string(node->ID());
        placeWater(r, d + " feed", *node->feed_stream(), tds);
        placeWater(r, d + " output1", *node->Out1_Stream(), tds);
        placeWater(r, d + " output2", *node->Out2_Stream(), tds);
    }
}

inline test::stored::Results calculatedPlaces(cDREVSys& system, bool tds) {
    test::stored::Results r;
    placeWater(r, "system feed", *system.feed_stream(), tds);
    placeWater(r, "system permeate", *system.permeate_stream(), tds);
    placeWater(r, "system concentrate", *system.Concentrate_Stream(), tds);
    placeNodes(r, "system", *system.Convergences(), *system.Divergences(), tds);
    for (const auto& pass : *system.Passes()) {
        const std::string p = "P" + std::to_string(pass->ID());
        placeWater(r, p + " feed", *pass->feed_stream(), tds);
        placeWater(r, p + " permeate", *pass->permeate_stream(), tds);
        placeWater(r, p + " concentrate", *pass->Concentrate_Stream(), tds);
        placePump(r, p + " pump", *pass->Pump());
        placeNodes(r, p, *pass->Convergences(), *pass->Divergences(), tds);
        for (const auto& stage : *pass->Stages()) {
            const std::string s = p + " S" + std::to_string(stage->ID());
            placeWater(r, s + " feed", *stage->feed_stream(), tds);
            placeWater(r, s + " permeate", *stage->permeate_stream(), tds);
            placeWater(r, s + " concentrate", *stage->Concentrate_Stream(), tds);
            placePump(r, s + " booster", *stage->BoosterPump());
            auto vessel = stage->PressureVessels()->PV();
            placeWater(r, s + " vessel feed", *vessel->feed_stream(), tds);
            placeWater(r, s + " vessel permeate", *vessel->permeate_stream(), tds);
            placeWater(r, s + " vessel concentrate", *vessel->Concentrate_Stream(), tds);
            int k = 0;
            for (const auto& element : *vessel->Elements()) {
                const std::string e = s + " E" + std::to_string(++k);
                placeWater(r, e + " feed", *element->feed_stream(), tds);
                placeWater(r, e + " permeate", *element->permeate_stream(), tds);
                placeWater(r, e + " concentrate", *element->Concentrate_Stream(), tds);
            }
        }
    }
    return r;
}

// The same values named by place and quantity ("P1 S2 E3 permeate Na"), without the
// total dissolved solids (reading them makes a water compute them).
using Readings = std::map<std::string, double>;

inline Readings readings(cDREVSys& system) {
    Readings r;
    for (const test::stored::Place& place : calculatedPlaces(system, false))
        for (const auto& [quantity, value] : place.values) r[place.name + " " + quantity] = value;
    return r;
}

// Two calculations agree when every reading of one is in the other and equal within
// `relative` (zero readings: within `absolute`).
inline void expectSameReadings(const Readings& expected, const Readings& actual, double relative, double absolute) {
    EXPECT_EQ(expected.size(), actual.size());
    int reported = 0;
    for (const auto& [label, value] : expected) {
        const auto found = actual.find(label);
        if (found == actual.end()) {
            ADD_FAILURE() << label << " is missing";
            continue;
        }
        const double tolerance = relative * std::max(std::fabs(value), std::fabs(found->second)) + absolute;
        if (std::fabs(found->second - value) > tolerance && ++reported <= 20)
            ADD_FAILURE() << label << ": " << found->second << " where " << value << " was expected (difference "
                          << found->second - value << ")";
    }
    EXPECT_EQ(reported, 0) << "readings that differ";
}

// ------------------------------------------------------------------ physics

// Sum of the solute concentrations except dissolved carbon dioxide (a gas, no solid), mg/L.
inline double totalDissolvedSolids(cWater& water) {
    double sum = 0;
    for (const auto& solute : *water.Impurities())
        if (solute->Component()->Short_Name() != "H2CO3") sum += solute->Concentration()->Value();
    return sum;
}

namespace conservation = drev::test::conservation;

// Every reading finite, no flow or concentration below 0; flow and each conserved species
// balanced (relative 1e-6) over the system, the pass, each stage, each stage's vessel and
// each element, and at every blend point; a stage carries Num_PVs times its vessel's
// flows; along each vessel the pressure falls and the osmotic pressure rises from element
// to element, and each element's permeate is purer than its feed.
inline void expectSoundCalculation(cDREVSys& system) {
    using conservation::expectBalance;
    // Through the result document and the unit conversions; the engine's loops close far tighter.
    constexpr conservation::Tolerance Balance = conservation::ThroughDocument;
    for (const auto& [label, value] : readings(system)) {
        EXPECT_TRUE(std::isfinite(value)) << label;
        if (label.find(" pH") == std::string::npos && label.find("pressure") == std::string::npos) {
            EXPECT_GE(value, 0) << label;
        }
    }
    expectBalance(*system.feed_stream(), *system.permeate_stream(), *system.Concentrate_Stream(), "system", Balance);
    for (const auto& pass : *system.Passes()) {
        const std::string p = "P" + std::to_string(pass->ID());
        expectBalance(*pass->feed_stream(), *pass->permeate_stream(), *pass->Concentrate_Stream(), p, Balance);
        for (const auto& node : *pass->Convergences())
            expectBalance(*node->Out_Stream(), *node->Feed1_Stream(), *node->Feed2_Stream(),
                          p + " blend point " + std::to_string(node->ID()), Balance);
        for (const auto& stage : *pass->Stages()) {
            const std::string s = p + " S" + std::to_string(stage->ID());
            expectBalance(*stage->feed_stream(), *stage->permeate_stream(), *stage->Concentrate_Stream(), s, Balance);
            auto vessel = stage->PressureVessels()->PV();
            expectBalance(*vessel->feed_stream(), *vessel->permeate_stream(), *vessel->Concentrate_Stream(),
                          s + " vessel", Balance);
            for (auto [ofStage, ofVessel] : {std::pair{stage->feed_stream(), vessel->feed_stream()},
                                             std::pair{stage->permeate_stream(), vessel->permeate_stream()},
                                             std::pair{stage->Concentrate_Stream(), vessel->Concentrate_Stream()}})
                EXPECT_NEAR(ofStage->Flow()->Value(), stage->Num_PVs() * ofVessel->Flow()->Value(),
                            Balance.relative * ofStage->Flow()->Value())
                    << s << ": the stage is Num_PVs vessels";

            double pressure = vessel->feed_stream()->Pressure()->Value();
            int k = 0;
            for (const auto& element : *vessel->Elements()) {
                const std::string e = s + " E" + std::to_string(++k);
                cWater& feed = *element->feed_stream();
                cWater& concentrate = *element->Concentrate_Stream();
                expectBalance(feed, *element->permeate_stream(), concentrate, e, Balance);
                EXPECT_LT(concentrate.Pressure()->Value(), pressure) << e << ": pressure falls along the vessel";
                pressure = concentrate.Pressure()->Value();
                EXPECT_GT(concentrate.OsmoticPressure()->Value(), feed.OsmoticPressure()->Value())
                    << e << ": concentrating raises the osmotic pressure";
                EXPECT_LT(totalDissolvedSolids(*element->permeate_stream()), totalDissolvedSolids(feed)) << e;
            }
            EXPECT_EQ(pressure, vessel->Concentrate_Stream()->Pressure()->Value()) << s;
        }
    }
}

// The pass's permeate within the closing tolerance of its pump's controller:
// |SP − q| / (q + SP) < 0.01 %, the tolerance the bridge gives the engine.
inline void expectPermeateAtSetPoint(cSystemPass& pass) {
    const double setPoint = pass.Pump()->Set_Point()->Value();
    const double flow = pass.permeate_stream()->Flow()->Value();
    EXPECT_LT(std::fabs(setPoint - flow) / (flow + setPoint), 0.01 / 100)
        << "permeate " << flow << " for a set point of " << setPoint;
}

// Pass 1's pump pressure in psig.
inline double feedPressurePsig(cDREVSys& system) {
    return inEngineUnits(*system.Passes()->Item(1)->Pump()->Pressure(), ucPressure);
}

// Average flux of pass 1 in gfd (US gallons per ft² per day): its permeate over the
// membrane area of every element of every vessel.
inline double averageFluxGfd(cDREVSys& system) {
    constexpr double SquareMetresPerSquareFoot = 0.09290304;
    auto pass = system.Passes()->Item(1);
    double areaFt2 = 0;
    for (const auto& stage : *pass->Stages())
        for (const auto& element : *stage->PressureVessels()->PV()->Elements())
            areaFt2 += stage->Num_PVs() * element->Effective_Surface_Area()->Value() / SquareMetresPerSquareFoot;
    return inEngineUnits(*pass->permeate_stream()->Flow(), ucFlowRate) * 1440 / areaFt2;
}

// Share of the feed's dissolved solids that the system keeps back.
inline double rejection(cDREVSys& system) {
    return 1 - totalDissolvedSolids(*system.permeate_stream()) / totalDissolvedSolids(*system.feed_stream());
}

// ------------------------------------------------------------------ the reference cases

// A hard brackish well water of about 2000 mg/L (cations 32.0 meq/L; the balance adds
// chloride for the 0.6 meq/L the anions lack) through one pass of two stages, 4:2 vessels
// of six "BW8-4000" (400 ft²): 150 gpm of permeate at 75 % recovery is 15 gfd.
inline CaseDesign brackishDesign(std::int16_t unitSet = usGpmPsig) {
    return {.name = "Brackish 4:2",
            .unitSet = unitSet,
            .analysis = {{"Ca", 140}, {"Mg", 45}, {"Na", 490}, {"HCO3", 280}, {"SO4", 340}, {"Cl", 700}},
            .feedPH = 7.6,
            .temperature = 25,
            .waterType = 1,   // well water, SDI < 3
            .feedFlow = 200,
            .recovery = 0.75,
            .pumpPressure = 150,
            .product = "BW8-4000",
            .stages = {{4, 6}, {2, 6}}};
}

// Standard seawater (35 g/kg, major ions; boron 4.5 mg/L as boric acid) through one stage
// of eight vessels of six "SW8-4000HR": 112.5 gpm of permeate at 45 % recovery is 8.4 gfd.
inline CaseDesign seawaterDesign() {
    return {.name = "Seawater",
            .unitSet = usGpmPsig,
            .analysis = {{"Na", 10781}, {"Mg", 1284}, {"Ca", 412}, {"K", 399}, {"Sr", 7.9}, {"Cl", 19353},
                         {"SO4", 2712}, {"HCO3", 105}, {"Br", 67}, {"CO3", 14}, {"F", 1.3}, {"H3BO3", 25.7}},
            .feedPH = 8.1,
            .temperature = 25,
            .waterType = 7,   // seawater, open intake
            .feedFlow = 250,
            .recovery = 0.45,
            .pumpPressure = 800,
            .product = "SW8-4000HR",
            .stages = {{8, 6}}};
}

// ------------------------------------------------------------------ the sample projects

// A sample project's notes: what it shows, who designed it, and its case's note.
inline void describeSample(cDREVProject& project, const std::string& info, const std::string& note) {
    project.Proj_Info(info);
    project.Analyzer()->PersonName("Ana Ruiz");
    project.Analyzer()->Company("Marsk Water Engineering");
    project.Proj_Cases()->Item(1)->Note(note);
}

// The shipped sample "brackish_one_pass.drev": a hard brackish well water of about 2000 mg/L
// through one pass of two stages, 4:2 vessels of six BW8-4000 elements, 200 gpm of feed at
// 75 % recovery; `build` makes the project of the design.
template <class Build>
std::shared_ptr<cDREVProject> brackishOnePassSample(Build&& build) {
    CaseDesign design = brackishDesign(usGpmPsig);
    design.name = "Brackish well water";
    auto project = build(design);
    describeSample(*project,
                   "Sample project: a hard brackish well water of about 2000 mg/l through one pass of two "
                   "stages (4:2 vessels of six BW8-4000 elements), 200 gpm of feed at 75 % recovery.",
                   "Well water, SDI < 3; no scaling control.");
    return project;
}

// A project built, calculated once per test program, and what it showed.
struct Calculated {
    std::shared_ptr<cDREVProject> project;
    Readings readings;                    // right after the calculation
    std::vector<std::string> messages;    // what the libraries showed on the way
};

inline Calculated calculateDesign(const CaseDesign& design) {
    RecordingHost seen;
    // The previous host comes back however the calculation ends: a failed one must not
    // leave storage::state().Host pointing at this function's host after it is gone.
    struct HostRestore {
        UserHost* previous = storage::state().Host;
        ~HostRestore() { storage::state().Host = previous; }
    } restore;
    storage::state().Host = &seen;
    Calculated result;
    result.project = buildProject(design);
    calculate(result.project, 1, seen);
    result.readings = readings(*systemOf(*result.project));
    result.messages = seen.messages;
    return result;
}

inline const Calculated& brackishGpm() {
    static const Calculated calculated = calculateDesign(brackishDesign(usGpmPsig));
    return calculated;
}
inline const Calculated& brackishCubicMetres() {
    static const Calculated calculated = calculateDesign(brackishDesign(usM3hBar));
    return calculated;
}
inline const Calculated& seawater() {
    static const Calculated calculated = calculateDesign(seawaterDesign());
    return calculated;
}

}  // namespace drev::integration
