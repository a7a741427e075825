#pragma once
// Systems built in the data model as cases and linked by the calculation run's own flow-
// network builder and stream numbering, the way the run hands them to the bridge: stage
// permeates gathered by blend points inside a pass, the pass concentrates of a two-pass
// system by a blend point of the system, every stream numbered 1, 2, 3 ….
//
// Values are in the engine's units: gpm, psig, °C, mg/L; element area in m²; A value in
// gpm/(ft²·psi), B values in gpm/ft². Header-only, so that the benchmarks build the same
// plants.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drev/model/model.h"
#include "drev/runtime/flow_network.h"
#include "drev/runtime/stream_ids.h"
#include "drev/runtime/stream_map.h"

namespace drev::runtime::testing {

using namespace drev::model;

struct SoluteData {
    std::string name;   // the component's Short_Name
    std::int16_t charge;
    double molarMass;   // g/mol
    double diffusion;
    double feed;        // mg/L in the system feed
    double bValue;      // gpm/ft², the same in the three reference waters
};

struct ElementDesign {
    std::string type = "BW8040-37";
    std::string product = "BW 8040-400";
    double area = 37.16;               // m² (400 ft²)
    std::string membraneCode = "BWLE";
    double fouling = 0.85;
    double aValue = 1.15e-4;           // gpm/(ft²·psi): 4.1 L/(m²·h·bar)
};

struct StageDesign {
    std::int16_t vessels = 1;
    int elements = 1;
    double booster = 0;                // psi; a fixed booster ahead of the stage when above 0
    double boosterEfficiency = 0.75;
    std::int16_t recycleFrom = 0;      // the stage whose concentrate partly returns to this one's feed
    double recycleFlow = 0;            // gpm of that recycle; none when 0
};

struct PassDesign {
    std::vector<StageDesign> stages;
    ElementDesign element{};
    double pumpPressure = 200;         // psi; above 0: the pass pump is controlled
    double setPoint = 0;               // gpm of pass permeate
    double pumpEfficiency = 0.8;
    double sideFeedPH = 0;             // target pH of the pass's feed; 0 for none
    std::string dosingChem{};
    std::int16_t recircOption = 2;     // the pass recycle box of pass 1 ticked (2); another option makes none
    double passRecycle = 0;            // gpm of that concentrate recycle; none when 0
};

struct PlantDesign {
    std::string name = "Plant";
    std::vector<SoluteData> solutes;
    double feedFlow = 100;             // gpm
    double temperature = 25;           // °C
    double pH = 7.6;
    std::vector<PassDesign> passes;      // one or two
    bool enablePWTdP = false;
};

// A brackish well water of about 2000 mg/L TDS (cations 31.1 meq/L, anions 31.4 meq/L;
// bicarbonate over carbonic acid 13.8 mol/mol, near equilibrium at pH 7.5), in the order
// of the configuration's components. B values of a brackish membrane: about
// 0.08 L/(m²·h) for NaCl (3.3e-5 gpm/ft²).
inline std::vector<SoluteData> brackishSolutes() {
    return {
        {"Ca", 2, 40.078, 0.792, 80, 1.2e-5},     {"Mg", 2, 24.305, 0.706, 30, 1.1e-5},
        {"Na", 1, 22.99, 1.334, 560, 3.3e-5},     {"K", 1, 39.098, 1.957, 10, 3.6e-5},
        {"Sr", 2, 87.62, 0.791, 1.5, 1.2e-5},     {"Cl", -1, 35.453, 2.032, 840, 3.5e-5},
        {"SO4", -2, 96.06, 1.065, 210, 9e-6},     {"F", -1, 18.998, 1.475, 0.8, 3e-5},
        {"NO3", -1, 62.004, 1.902, 12, 9e-5},     {"HCO3", -1, 61.017, 1.185, 190, 4e-5},
        {"CO3", -2, 60.009, 0.923, 0.4, 1e-5},    {"SiO2", 0, 60.08, 1, 22, 2.5e-5},
        {"H3BO3", 0, 61.83, 1.07, 1.2, 2.2e-3},   {"H2CO3", 0, 62.03, 1.91, 14, 1e-2},
        {"OH", -1, 17.007, 5.273, 0.004, 3.5e-5}, {"H2BO3", -1, 60.82, 0.9, 0.02, 2e-4},
    };
}

inline std::vector<SoluteData> threeSolutes() {
    return {{"Na", 1, 22.99, 1.334, 393.4, 3.3e-5},
            {"Cl", -1, 35.453, 2.032, 606.6, 3.5e-5},
            {"SiO2", 0, 60.08, 1, 0.5, 2.5e-5}};
}

namespace detail {

inline std::shared_ptr<cMembrane> makeMembrane(const ElementDesign& design,
                                               const std::vector<std::shared_ptr<cComponent>>& components,
                                               const std::vector<SoluteData>& solutes) {
    auto membrane = std::make_shared<cMembrane>();
    membrane->MTypeCode(design.membraneCode);
    membrane->MType("Brackish low energy");
    membrane->A_value()->Value(design.aValue);
    membrane->fouling_factor(design.fouling);
    membrane->initial_performance_factor(1);
    membrane->PercentPolySulfoneSolids(12);
    membrane->A_TCF_Factor_Lo(2640);   // K: exp[2640 (1/298.15 − 1/T)]
    membrane->A_TCF_Factor_Hi(2640);
    membrane->B_TCF_Factor_Lo(3000);
    membrane->B_TCF_Factor_Hi(3000);
    for (auto list : {membrane->B_value_Na_stream(), membrane->B_value_Mg_stream(), membrane->B_value_Ca_stream()})
        for (std::size_t i = 0; i < solutes.size(); ++i) {
            auto value = std::make_shared<cBValue>();
            value->Component(components[i]);
            value->Qty()->Value(solutes[i].bValue);
            list->Add(value);
        }
    return membrane;
}

inline std::shared_ptr<cElement> makeElement(const ElementDesign& design, const std::shared_ptr<cMembrane>& membrane) {
    auto element = std::make_shared<cElement>();
    element->Ele_Type(design.type);
    element->ProdName(design.product);
    element->Membrane(membrane);
    element->Effective_Surface_Area()->Value(design.area);
    element->Hydraulic_Diameter()->Value(0.0014);   // m
    element->brineThickness()->Value(0.00071);      // m (28 mil spacer)
    element->Leaf_Length()->Value(0.5);             // m
    element->pathLength()->Value(1);                // m
    element->PressDropCoefficient(3);
    element->PressDropExponent(-0.3);
    element->PolarizationCoefficient(0.5);
    element->PolarizationExponent(0.5);
    element->ByPassFlowFactor(0);
    element->PWTID(1);                              // in
    element->PWTLength(40);                         // in
    element->InterConnID(0.8);
    element->InterConnLength(6);
    element->AdapterID(0.8);
    element->AdapterLength(4);
    element->PermOutletID(1);
    element->AvgLengthFactor(0.5);
    return element;
}

}  // namespace detail

// The system of the design, its passes, stages, vessels, elements, feed and recycle
// settings, without a flow network: no endpoint pair set, no blend or split point, no
// stream numbered.
inline std::shared_ptr<cDREVSys> buildUnlinkedSystem(const PlantDesign& design) {
    auto system = std::make_shared<cDREVSys>();
    system->SName(design.name);
    system->ID(1);
    system->EnablePWTdP(design.enablePWTdP);

    std::vector<std::shared_ptr<cComponent>> components;
    auto feed = system->feed_stream();
    for (const SoluteData& s : design.solutes) {
        auto component = std::make_shared<cComponent>();
        component->Short_Name(s.name);
        component->C_Name(s.name);
        component->Charge(s.charge);
        component->WM()->Value(s.molarMass);
        component->DiffusionCnst(s.diffusion);
        components.push_back(component);
        auto solute = std::make_shared<cSolute>();
        solute->Component(component);
        solute->Concentration()->Value(s.feed);
        feed->Impurities()->Add(solute);
    }
    feed->Flow()->Value(design.feedFlow);
    feed->Temperature()->Value(design.temperature);
    feed->pH(design.pH);
    feed->Pressure()->Value(0);

    const auto passCount = static_cast<std::int16_t>(design.passes.size());
    for (std::int16_t p = 1; p <= passCount; ++p) {
        const PassDesign& pd = design.passes[static_cast<std::size_t>(p - 1)];
        auto pass = std::make_shared<cSystemPass>();
        pass->ID(p);
        pass->PassNum(p);
        pass->Pump()->Pressure()->Value(pd.pumpPressure);
        pass->Pump()->Set_Point()->Value(pd.setPoint);
        pass->Pump()->Efficiency(pd.pumpEfficiency);
        pass->SideFeed()->pH(pd.sideFeedPH);
        pass->SideFeed()->Dosing_Chem()->RName(pd.dosingChem);
        if (pd.passRecycle > 0) {
            pass->RecircOption(pd.recircOption);
            pass->SideStream(pd.passRecycle);
        }
        auto membrane = detail::makeMembrane(pd.element, components, design.solutes);

        const auto n = static_cast<std::int16_t>(pd.stages.size());
        for (std::int16_t s = 1; s <= n; ++s) {
            const StageDesign& sd = pd.stages[static_cast<std::size_t>(s - 1)];
            auto stage = std::make_shared<cStage>();
            stage->ID(s);
            stage->Num_PVs(sd.vessels);
            stage->BoosterPump()->Pressure()->Value(sd.booster);
            stage->BoosterPump()->Efficiency(sd.boosterEfficiency);
            auto vessel = stage->PressureVessels()->PV();
            vessel->Num_Elements(static_cast<std::int16_t>(sd.elements));
            for (int e = 0; e < sd.elements; ++e) vessel->Elements()->Add(detail::makeElement(pd.element, membrane));
            if (sd.recycleFlow > 0) {
                stage->RecircleFrom(sd.recycleFrom);
                stage->RecircleStream()->Flow()->Value(sd.recycleFlow);
            }
            pass->Stages()->Add(std::shared_ptr<cStage>(stage));
        }
        system->Passes()->Add(pass);
    }
    return system;
}

// The system of the design as a case's, linked by the flow-network builder and numbered
// as the calculation run does before it calls the bridge.
inline std::shared_ptr<cDREVSys> buildSystem(const PlantDesign& design) {
    auto item = std::make_shared<cDREVProjItem>();
    item->System(buildUnlinkedSystem(design));
    BuildFlowNetwork(item);
    AssignStreamIds(item);
    return item->System();
}

inline PlantDesign plant(std::string name, std::vector<SoluteData> solutes, double feedFlow, double temperature,
                         double pH, std::vector<PassDesign> passes) {
    return {.name = std::move(name), .solutes = std::move(solutes), .feedFlow = feedFlow,
            .temperature = temperature, .pH = pH, .passes = std::move(passes)};
}

inline PlantDesign smallOnePass() {
    return plant("Small one-pass", threeSolutes(), 20, 18.5, 7.2,
                 {{.stages = {{.vessels = 2, .elements = 2}, {.vessels = 1, .elements = 1, .booster = 30}},
                   .pumpPressure = 150,
                   .setPoint = 12.5}});
}

inline PlantDesign smallTwoPass() {
    const ElementDesign small{.type = "BW4040-7", .product = "BW 4040-80", .area = 7.43, .fouling = 1};
    return plant("Small two-pass", threeSolutes(), 20, 25, 7.2,
                 {{.stages = {{}, {}}, .setPoint = 15},
                  {.stages = {{}},
                   .element = small,
                   .pumpPressure = 150,
                   .setPoint = 12,
                   .sideFeedPH = 8.3,
                   .dosingChem = "NaOH"}});
}

// 75 % recovery, 15 gfd over 36 elements of 400 ft².
inline PlantDesign brackishOnePassTwoStages() {
    return plant("Brackish 4:2", brackishSolutes(), 200, 20, 7.6,
                 {{.stages = {{.vessels = 4, .elements = 6}, {.vessels = 2, .elements = 6, .booster = 30}},
                   .setPoint = 150}});
}

// Pass 1: 75 % recovery, 15 gfd over 18 elements; pass 2: 80 % of pass 1's permeate.
inline PlantDesign brackishTwoPasses() {
    return plant("Brackish two-pass", brackishSolutes(), 100, 25, 7.6,
                 {{.stages = {{.vessels = 2, .elements = 6}, {.vessels = 1, .elements = 6}}, .setPoint = 75},
                  {.stages = {{.vessels = 2, .elements = 6}}, .setPoint = 60, .sideFeedPH = 8.3, .dosingChem = "NaOH"}});
}

// "P1" and "P1 S2": labels of a pass and of a stage in messages (appended, not
// concatenated to a literal, which GCC 12 misreads as an overlap).
inline std::string passLabel(const cSystemPass& pass) {
    std::string label = "P";
    label += std::to_string(pass.ID());
    return label;
}
inline std::string stageLabel(const cSystemPass& pass, const cStage& stage) {
    return passLabel(pass) + " S" + std::to_string(stage.ID());
}

// Every stream the stream map can name, with the identifier the bridge knows it by
// (-1, -2, -3 for the system's own) and a label for messages.
struct NamedStream {
    std::string label;
    std::int16_t id;
    std::shared_ptr<cWater> water;
};

inline std::vector<NamedStream> mappedStreams(cDREVSys& system) {
    std::vector<NamedStream> streams = {{"system feed", SystemFeedId, system.feed_stream()},
                                        {"system permeate", SystemPermeateId, system.permeate_stream()},
                                        {"system concentrate", SystemConcentrateId, system.Concentrate_Stream()}};
    auto add = [&streams](const std::string& label, const std::shared_ptr<cWater>& water) {
        streams.push_back({label, water->ID(), water});
    };
    auto addNodes = [&add](const std::string& level, colConvergences& nodes) {
        for (const auto& node : nodes) {
            const std::string label = level + " C" + std::to_string(node->ID());
            add(label + " feed1", node->Feed1_Stream());
            add(label + " feed2", node->Feed2_Stream());
            add(label + " output", node->Out_Stream());
        }
    };
    addNodes("S1", *system.Convergences());
    for (const auto& pass : *system.Passes()) {
        const std::string p = passLabel(*pass);
        add(p + " feed", pass->feed_stream());
        add(p + " permeate", pass->permeate_stream());
        add(p + " concentrate", pass->Concentrate_Stream());
        addNodes(p, *pass->Convergences());
        for (const auto& stage : *pass->Stages()) {
            const std::string s = stageLabel(*pass, *stage);
            add(s + " feed", stage->feed_stream());
            add(s + " permeate", stage->permeate_stream());
            add(s + " concentrate", stage->Concentrate_Stream());
        }
    }
    return streams;
}

}  // namespace drev::runtime::testing
