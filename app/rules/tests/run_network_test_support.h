#pragma once
// Plants on the shipped reference data whose flow networks are calculated through the
// runtime bridge and the real engine.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drev/model/model.h"
#include "drev/test/network_text.h"
#include "integration/integration_support.h"

namespace drev::rules::nettest {

using namespace drev::model;
using drev::test::networkText;

// ------------------------------------------------------------------ calculated plants

using integration::CaseDesign;
using integration::StageLayout;

struct StageRecycleDesign {
    int stage;   // receiving stage
    int from;    // RecircleFrom
    double flow; // gpm
};

struct PassDesign {
    std::vector<StageLayout> stages{};
    double recovery = 0.75;
    double pumpPressure = 150;   // psig; above 0 the pass pump is controlled to its set point
    double booster = 0;          // psig of a fixed feed pump ahead of stage 1; above 0 the pass
                                 // pump is not used and the permeate follows from the pressure
    int recircOption = 0;
    double sideStream = 0;       // gpm, the pass recycle
    std::vector<StageRecycleDesign> stageRecycles{};
};

// A brackish well water of about 2000 mg/L through one or two passes of "BW8-4000"; the
// flows are set as the system tab sets them: pass 1's feed is the raw feed plus the
// recycle into pass 1 less a one-pass bypass; each pass's permeate is its feed times its
// recovery and its concentrate the rest; pass 2 takes pass 1's permeate less the bypass
// (plus a recycle into pass 2); the system permeate is the last pass's permeate plus the
// bypass; each pass pump's set point is its feed times its recovery.
struct PlantDesign {
    std::string name = "Network";
    double feedFlow = 100;   // gpm of raw feed water
    std::vector<PassDesign> passes{};
    double blendFlow = 0;    // gpm of permeate blending; 0 for none
};

inline CaseDesign brackishBase(const PlantDesign& plant) {
    CaseDesign design = integration::brackishDesign();
    design.name = plant.name;
    design.feedFlow = plant.feedFlow;
    design.recovery = plant.passes.at(0).recovery;
    design.pumpPressure = plant.passes.at(0).pumpPressure;
    design.stages = plant.passes.at(0).stages;
    return design;
}

// The recycle flow that enters pass `p` (1-based) by the pass recycle settings, as the
// flow network makes it (drev/runtime/network_parts.h): pass 1's box ticked (option 2) in a
// system of more than one pass takes the last pass's concentrate into pass 1; no other
// setting makes one. The designs keep it below that concentrate.
inline double recycleInto(const PlantDesign& plant, int p) {
    const PassDesign& first = plant.passes.front();
    const bool made = plant.passes.size() > 1 && first.recircOption == 2 && first.sideStream > 0;
    return made && p == 1 ? first.sideStream : 0.0;
}

inline std::shared_ptr<cDREVProject> buildPlant(const PlantDesign& plant) {
    const CaseDesign design = brackishBase(plant);
    auto project = integration::buildProject(design);
    auto item = project->Proj_Cases()->Item(1);
    auto system = item->System();
    auto passes = system->Passes();
    const std::string waterType = system->feed_stream()->Water_Type();

    // A second pass like the first one, of its own stages.
    for (std::size_t p = 1; p < plant.passes.size(); ++p) {
        const PassDesign& pd = plant.passes[p];
        const auto id = static_cast<std::int16_t>(p + 1);
        passes->SysPass(nullptr);
        auto pass = passes->SysPass();
        passes->SysPass(nullptr);
        pass->ID(id);
        pass->PassNum(id);
        pass->Pass_Name(Variant("Pass " + std::to_string(id)));
        pass->Recovery(pd.recovery);
        pass->fouling_factor(design.fouling);
        pass->feed_stream()->Water_Type(waterType);
        auto firstPump = passes->Item(1)->Pump();
        pass->Pump()->Pressure()->Unit_Index(firstPump->Pressure()->Unit_Index());
        pass->Pump()->Pressure()->Unit(firstPump->Pressure()->Unit());
        pass->Pump()->Pressure()->Value(pd.pumpPressure);
        pass->Pump()->Efficiency(design.pumpEfficiency);
        CaseDesign stagesDesign = design;
        stagesDesign.stages = pd.stages;
        for (std::size_t s = 0; s < pd.stages.size(); ++s) {
            auto stages = pass->Stages();
            stages->Stage(nullptr);
            auto stage = stages->Stage();
            const auto sid = static_cast<std::int16_t>(s + 1);
            stage->ID(sid);
            stage->Stage_Name("Stage " + std::to_string(sid));
            stage->Num_PVs(pd.stages[s].vessels);
            stage->BoosterPump()->Efficiency(design.pumpEfficiency);
            stage->BoosterPumpOption("None");
            integration::fillVessel(*stage, stagesDesign, pd.stages[s]);
            stages->Add(std::shared_ptr<cStage>(stage));
        }
        passes->Add(pass);
    }

    storage::cDREVMain().AssignStreamUnit2Proj(item, item->WaterFed());

    // Recycle settings and the flows of the system tab.
    const int count = static_cast<int>(plant.passes.size());
    const double bypass = plant.blendFlow;
    if (bypass > 0) {
        system->BlendPermeate(true);
        system->BlendPermeateFlow()->Value(bypass);
        system->BlendPermeateFlow()->Unit_Index(item->WaterFed()->Flow()->Unit_Index());
        system->BlendPermeateFlow()->Unit(item->WaterFed()->Flow()->Unit());
    }
    double upstream = 0;   // the permeate of the pass before
    for (int p = 1; p <= count; ++p) {
        const PassDesign& pd = plant.passes[static_cast<std::size_t>(p - 1)];
        auto pass = passes->Item(p);
        pass->RecircOption(static_cast<std::int16_t>(pd.recircOption));
        pass->SideStream(pd.sideStream);
        const double feed = (p == 1 ? plant.feedFlow - (count == 1 ? bypass : 0) : upstream - bypass) +
                            recycleInto(plant, p);
        pass->feed_stream()->Flow()->Value(feed);
        pass->permeate_stream()->Flow()->Value(feed * pd.recovery);
        pass->Concentrate_Stream()->Flow()->Value(feed * (1 - pd.recovery));
        pass->Conc_Ratio(pd.sideStream > 0 ? pd.sideStream / feed : 0);
        upstream = feed * pd.recovery;
        if (pd.booster > 0) {
            auto first = pass->Stages()->Item(1);
            first->BoosterPump()->Pressure()->Value(pd.booster);
            first->BoosterPumpOption("Spec");
        }
        for (const StageRecycleDesign& recycle : pd.stageRecycles) {
            auto stage = pass->Stages()->Item(recycle.stage);
            stage->RecircleFrom(static_cast<std::int16_t>(recycle.from));
            stage->RecircleStream()->Flow()->Value(recycle.flow);
            stage->RecircleRatio(1 / (1 - pd.recovery));
            pass->StageRecirc(true);
        }
        pass->CalcPumpSetPoint();
    }
    system->feed_stream()->Flow()->Value(plant.feedFlow);
    item->WaterFed()->Flow()->Value(plant.feedFlow);
    system->permeate_stream()->Flow()->Value(upstream + bypass);
    system->Recovery((upstream + bypass) / plant.feedFlow);
    item->ScalingRecovery(passes->Item(1)->Recovery());
    return project;
}

// ------------------------------------------------------------------ balances

// Relative closure of the flow and salt balances over a unit the engine calculates in one
// go (element, vessel, stage, split point), read through the result document into the
// model: far tighter than any tolerance of the engine.
constexpr double UnitBalance = drev::test::conservation::ThroughDocument.relative;
// The engine closes a recycle loop when the outflow of its blend point is within 1 % of
// the mix of its inflows (flow and each solute); balances over a recycle blend point and
// over the pass and system around a loop close to that.
constexpr double LoopBalance = drev::test::conservation::RecycleLoop.relative;

// Every reading of the calculated system is finite and no flow or concentration is
// negative; flow and every conserved species close over every element, vessel, stage and
// split point (within UnitBalance) and over every blend point, pass and the system
// (within `relative`: UnitBalance without recycle, LoopBalance with one).
inline void expectNetworkBalanced(cDREVSys& system, double relative) {
    using drev::test::conservation::expectBalance;
    const drev::test::conservation::Tolerance unit{UnitBalance}, network{relative};
    for (const auto& [label, value] : integration::readings(system)) {
        EXPECT_TRUE(std::isfinite(value)) << label;
        if (label.find(" pH") == std::string::npos && label.find("pressure") == std::string::npos) {
            EXPECT_GE(value, 0) << label;
        }
    }
    auto nodes = [&](const std::string& level, colConvergences& blends, colDivergences& splits) {
        for (const auto& node : blends) {
            EXPECT_GT(node->Out_Stream()->Flow()->Value(), 0) << level << " blend point " << node->ID();
            expectBalance(*node->Out_Stream(), *node->Feed1_Stream(), *node->Feed2_Stream(),
                          level + " blend point " + std::to_string(node->ID()), network);
        }
        for (const auto& node : splits) {
            EXPECT_GT(node->Out2_Stream()->Flow()->Value(), 0) << level << " split point " << node->ID();
            expectBalance(*node->feed_stream(), *node->Out1_Stream(), *node->Out2_Stream(),
                          level + " split point " + std::to_string(node->ID()), unit);
        }
    };
    expectBalance(*system.feed_stream(), *system.permeate_stream(), *system.Concentrate_Stream(), "system", network);
    for (const auto& pass : *system.Passes()) {
        const std::string p = "P" + std::to_string(pass->ID());
        expectBalance(*pass->feed_stream(), *pass->permeate_stream(), *pass->Concentrate_Stream(), p, network);
        nodes(p, *pass->Convergences(), *pass->Divergences());
        for (const auto& stage : *pass->Stages()) {
            const std::string s = p + " S" + std::to_string(stage->ID());
            expectBalance(*stage->feed_stream(), *stage->permeate_stream(), *stage->Concentrate_Stream(), s,
                          unit);
            auto vessel = stage->PressureVessels()->PV();
            expectBalance(*vessel->feed_stream(), *vessel->permeate_stream(), *vessel->Concentrate_Stream(),
                          s + " vessel", unit);
            int k = 0;
            for (const auto& element : *vessel->Elements())
                expectBalance(*element->feed_stream(), *element->permeate_stream(), *element->Concentrate_Stream(),
                              s + " E" + std::to_string(++k), unit);
        }
    }
    nodes("system", *system.Convergences(), *system.Divergences());
}

}  // namespace drev::rules::nettest
