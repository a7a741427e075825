#pragma once
// Small projects built by hand, with round numbers, for the rules of the result document:
// every stream carries a flow, a pressure and a short solute list, in gpm, psig and mg/L.
// Nothing here is calculated; each test sets the values its rule reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "drev/base/xml.h"
#include "drev/model/model.h"

namespace drev::report::testing {

using namespace drev::model;

// The solutes of every hand-built water, in this order (carbonate and bicarbonate are
// found by name, so their place here is free).
struct HandSolute {
    const char* name;
    std::int16_t charge;
    double molarMass;   // g/mol
};

inline const std::vector<HandSolute>& handSolutes() {
    static const std::vector<HandSolute> solutes = {{"Ca", 2, 40.078},     {"Na", 1, 22.98977},  {"Cl", -1, 35.453},
                                                    {"HCO3", -1, 61.0168}, {"CO3", -2, 60.0089}, {"H3BO3", 0, 61.83},
                                                    {"H2BO3", -1, 61.83}};
    return solutes;
}

// A water with the hand-built solutes (all 0 mg/L) and the quantities' units.
inline std::shared_ptr<cWater> handWater(double flow = 0, double pressure = 0) {
    auto water = std::make_shared<cWater>();
    for (const HandSolute& s : handSolutes()) {
        auto solute = std::make_shared<cSolute>();
        solute->Component()->Short_Name(s.name);
        solute->Component()->C_Name(s.name);
        solute->Component()->Charge(s.charge);
        solute->Component()->WM()->Value(s.molarMass);
        solute->Concentration()->Unit("mg/l");
        water->Impurities()->Add(solute);
    }
    water->Flow()->Value(flow);
    water->Flow()->Unit("gpm");
    water->Flow()->Unit_Index(1);
    water->Pressure()->Value(pressure);
    water->Pressure()->Unit("psig");
    water->Pressure()->Unit_Index(1);
    water->OsmoticPressure()->Unit("psig");
    water->Temperature()->Value(25);
    water->Temperature()->Unit("C");
    water->TDS()->Value(500);
    water->TDS()->Unit("mg/l");
    return water;
}

inline void setSolute(cWater& water, const std::string& name, double mgL) {
    water.Impurities()->Item(water.fdSoluteIndex(name))->Concentration()->Value(mgL);
}

struct StageShape {
    std::int16_t vessels = 2;
    std::int16_t elements = 6;
};

// A pass of the given stages: feed 100 gpm at 150 psig, permeate 75, concentrate 25; each
// stage's and element's streams hold the same kind of round values.
inline std::shared_ptr<cSystemPass> handPass(std::int16_t id, const std::vector<StageShape>& shapes) {
    auto pass = std::make_shared<cSystemPass>();
    pass->ID(id);
    pass->PassNum(id);
    pass->fouling_factor(0.85);
    pass->feed_stream(handWater(100, 150));
    pass->permeate_stream(handWater(75, 0));
    pass->Concentrate_Stream(handWater(25, 120));
    pass->Pump()->PumpPower()->Value(8);
    std::int16_t s = 0;
    for (const StageShape& shape : shapes) {
        auto stage = std::make_shared<cStage>();
        stage->ID(++s);
        stage->Num_PVs(shape.vessels);
        stage->feed_stream(handWater(100, 150));
        stage->permeate_stream(handWater(50, 0));
        stage->Concentrate_Stream(handWater(50, 130));
        auto vessel = stage->PressureVessels()->PV();
        vessel->Num_Elements(shape.elements);
        vessel->feed_stream(handWater(50, 150));
        for (std::int16_t e = 0; e < shape.elements; ++e) {
            auto element = std::make_shared<cElement>();
            element->ProdName("BW8-4000");
            element->feed_stream(handWater(10, 150));
            element->permeate_stream(handWater(1, 0));
            element->Concentrate_Stream(handWater(9, 148));
            vessel->Elements()->Add(element);
        }
        pass->Stages()->Add(std::shared_ptr<cStage>(stage));
    }
    return pass;
}

// A project of one case whose system holds passes of the given stages (one-pass plants
// by default). The case's feed is entered by ion.
inline std::shared_ptr<cDREVProject> handProject(const std::vector<std::vector<StageShape>>& passes = {{{2, 6}}}) {
    auto project = std::make_shared<cDREVProject>();
    project->Proj_Name("Plant A");
    project->Proj_Info("Hand-built plant");
    project->Analyzer()->PersonName("R. Tester");
    project->Analyzer()->Company("Test Works");
    auto item = std::make_shared<cDREVProjItem>();
    item->EnterIons(true);
    item->WaterFed(handWater(100, 0));
    item->Balance_Chem()->Descs()->Add("Na");
    item->Balance_Chem()->Descs()->Add("Cl");
    auto system = item->System();
    system->ID(1);
    system->feed_stream(handWater(100, 0));
    system->permeate_stream(handWater(75, 0));
    system->Concentrate_Stream(handWater(25, 0));
    std::int16_t id = 0;
    for (const auto& stages : passes) system->Passes()->Add(handPass(++id, stages));
    // A later pass is fed with the permeate of the pass before it (75), as the calculation
    // feeds it, and gives a permeate of 50 and its concentrate of 25.
    for (std::int32_t p = 2; p <= system->Passes()->Count(); ++p) {
        auto later = system->Passes()->Item(p);
        later->feed_stream()->Flow()->Value(system->Passes()->Item(p - 1)->permeate_stream()->Flow()->Value());
        later->permeate_stream()->Flow()->Value(50);
    }
    project->Proj_Cases()->Add(item);
    return project;
}

inline cDREVProjItem& handCase(cDREVProject& project) { return *project.Proj_Cases()->Item(1); }
inline cDREVSys& handSystem(cDREVProject& project) { return *handCase(project).System(); }
inline cSystemPass& handPassOf(cDREVProject& project, int p) { return *handSystem(project).Passes()->Item(p); }

// ------------------------------------------------------------------ reading documents

// The element children of a node, by name.
inline std::vector<std::string> childNames(const xml::Node& node) {
    std::vector<std::string> names;
    for (const xml::Node& child : node.childElements()) names.push_back(child.name());
    return names;
}

// The attribute of the single node an XPath selects; a test failure when there is none.
inline std::string at(const xml::Document& document, const std::string& path, const std::string& attribute) {
    const xml::Node node = document.selectSingleNode(path);
    if (!node) {
        ADD_FAILURE() << "no node " << path;
        return "<missing>";
    }
    if (!node.hasAttribute(attribute)) return "<no " + attribute + ">";
    return node.attribute(attribute);
}

}  // namespace drev::report::testing
