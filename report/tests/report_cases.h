#pragma once
// Cases for the report's tests, built on the shipped reference data and calculated by the
// runtime bridge with the real engine: one or two passes, permeate blending, stage and
// pass recycle. The flow network is a stand-in for the calculate command's builder that
// lays the endpoint pairs and the blend and split points of these configurations the way
// that builder does; the steps after the run that the report reads (area and flux,
// scaling indices, the solubility warnings) are stand-ins too, plain enough to check by
// hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../testing/integration/integration_support.h"
#include "drev/report/report.h"

namespace drev::report::testing {

using namespace drev::model;
using namespace drev::storage;
using namespace drev::integration;

// ------------------------------------------------------------------ flow network stand-in

namespace network {

using namespace drev::runtime;

inline std::shared_ptr<cConvergence> newBlend(colConvergences& nodes) {
    nodes.Convergence(nullptr);
    auto node = nodes.Convergence();
    node->ID(static_cast<std::int16_t>(nodes.Count() + 1));
    return node;
}

inline std::shared_ptr<cDivergence> newSplit(colDivergences& nodes) {
    nodes.Divergence(nullptr);
    auto node = nodes.Divergence();
    node->ID(static_cast<std::int16_t>(nodes.Count() + 1));
    return node;
}

// A blend point's outflow as the sum of its inflows (the engine recomputes it).
inline void seedOutflow(cConvergence& node) {
    node.Out_Stream()->Flow()->Value(node.Feed1_Stream()->Flow()->Value() + node.Feed2_Stream()->Flow()->Value());
}

// Stage s of n in a pass: feed from the pass or the stage before, concentrate to the
// next stage or the pass, permeates gathered by a chain of blend points 1 … n − 1.
inline void linkStage(cSystemPass& pass, std::int16_t s, std::int16_t n) {
    auto stages = pass.Stages();
    auto stage = stages->Item(s);
    if (s == 1) {
        stage->Feed_source_type(epPassFeed);
        stage->Feed_source_Idx(pass.Feed_source_Idx());
        stage->permeate_destination_type(n == 1 ? epPassPermeate : epStagePermeate);
        stage->Permeate_Destination_Idx(0);
        stage->Concentrate_destination_type(n == 1 ? epPassConcentrate : epStageConcentrate);
        stage->Concentrate_Destination_Idx(0);
    } else {
        auto before = stages->Item(s - 1);
        stage->Feed_source_type(epStageConcentrate);
        stage->Feed_source_Idx(before->ID());
        stage->permeate_destination_type(epStagePermeate);
        stage->Permeate_Destination_Idx(0);
        stage->Concentrate_destination_type(s < n ? epStageFeed : epPassConcentrate);
        stage->Concentrate_Destination_Idx(0);
        before->Concentrate_destination_type(epStageFeed);
        before->Concentrate_Destination_Idx(stage->ID());
    }
    if (n < 2) return;
    auto blends = pass.Convergences();
    const double permeateFlow = stage->permeate_stream()->Flow()->Value();
    if (s < n) {
        auto node = newBlend(*blends);
        node->Feed1_source_type(epStagePermeate);
        node->Feed1_source_Idx(stage->ID());
        node->Feed1_Stream()->Flow()->Value(permeateFlow);
        node->Feed2_source_type(epStagePermeate);
        node->Feed2_source_Idx(0);
        node->Out_Destination_type(epPassPermeate);
        node->Out_Destination_Idx(0);
        stage->permeate_destination_type(epConvFeed1);
        stage->Permeate_Destination_Idx(s);
        if (s > 1) {
            auto previous = blends->Item(s - 1);
            node->Feed1_source_type(epConvOut);
            node->Feed1_source_Idx(previous->ID());
            node->Feed1_Stream()->Flow()->Value(previous->Out_Stream()->Flow()->Value());
            previous->Out_Destination_type(epConvFeed1);
            previous->Out_Destination_Idx(node->ID());
            previous->Feed2_source_type(epStagePermeate);
            previous->Feed2_source_Idx(stage->ID());
            previous->Feed2_Stream()->Flow()->Value(permeateFlow);
            seedOutflow(*previous);
            stage->permeate_destination_type(epConvFeed2);
            stage->Permeate_Destination_Idx(previous->ID());
        }
        blends->Add(node);
    } else {
        auto previous = blends->Item(n - 1);
        previous->Out_Destination_type(epPassPermeate);
        previous->Out_Destination_Idx(0);
        previous->Feed2_source_type(epStagePermeate);
        previous->Feed2_source_Idx(stage->ID());
        previous->Feed2_Stream()->Flow()->Value(permeateFlow);
        seedOutflow(*previous);
        stage->permeate_destination_type(epConvFeed2);
        stage->Permeate_Destination_Idx(previous->ID());
    }
}

// Each stage's recycle (RecircleFrom, RecircleStream's flow): a split on the source
// stage's concentrate whose second outflow, the recycle, joins the receiving stage's feed
// in a new blend point. One recycle per source stage.
inline void stageRecycles(cSystemPass& pass) {
    auto stages = pass.Stages();
    const auto n = static_cast<std::int16_t>(stages->Count());
    auto splits = pass.Divergences();
    auto blends = pass.Convergences();
    for (std::int16_t r = 1; r <= n; ++r) {
        auto receiver = stages->Item(r);
        const double q = receiver->RecircleStream()->Flow()->Value();
        const std::int16_t from = std::min<std::int16_t>(receiver->RecircleFrom(), n);
        if (from <= 0 || q <= 0) continue;
        auto source = stages->Item(from);
        if (source->Concentrate_destination_type() == epDivFeed)
            raise(err::InvalidArgument, "the test network recycles each stage's concentrate once", "test network");
        auto split = newSplit(*splits);
        split->Feed_source_type(epStageConcentrate);
        split->Feed_source_Idx(source->ID());
        split->feed_stream()->Flow()->Value(source->Concentrate_Stream()->Flow()->Value());
        split->Out1_Destination_type(source->Concentrate_destination_type());
        split->Out1_Destination_Idx(source->Concentrate_Destination_Idx());
        split->Out1_Stream()->Flow()->Value(split->feed_stream()->Flow()->Value() - q);
        source->Concentrate_destination_type(epDivFeed);
        source->Concentrate_Destination_Idx(split->ID());
        split->Out2_Destination_type(epConvFeed2);
        split->Out2_Stream()->Flow()->Value(q);
        if (from < n && stages->Item(from + 1)->Feed_source_type() == epStageConcentrate) {
            stages->Item(from + 1)->Feed_source_type(epDivOut1);
            stages->Item(from + 1)->Feed_source_Idx(split->ID());
        }
        auto blend = newBlend(*blends);
        blend->Feed2_source_type(epDivOut2);
        blend->Feed2_source_Idx(split->ID());
        blend->Feed2_Stream()->Flow()->Value(q);
        blend->Feed1_source_type(receiver->Feed_source_type());
        blend->Feed1_source_Idx(receiver->Feed_source_Idx());
        blend->Feed1_Stream()->Flow()->Value(receiver->feed_stream()->Flow()->Value());
        if (r > 1) {
            if (receiver->Feed_source_type() != epStageConcentrate)
                raise(err::InvalidArgument, "the test network recycles into a stage fed by the stage before",
                      "test network");
            stages->Item(r - 1)->Concentrate_destination_type(epConvFeed1);
            stages->Item(r - 1)->Concentrate_Destination_Idx(blend->ID());
        }
        seedOutflow(*blend);
        blend->Out_Destination_type(epStageFeed);
        blend->Out_Destination_Idx(receiver->ID());
        receiver->Feed_source_type(epConvOut);
        receiver->Feed_source_Idx(blend->ID());
        receiver->feed_stream()->Flow()->Value(blend->Out_Stream()->Flow()->Value());
        split->Out2_Destination_Idx(blend->ID());
        blends->Add(blend);
        splits->Add(split);
    }
}

// Pass p of P at system level; the concentrates of two passes meet in system blend 1.
inline void linkPass(cDREVSys& system, std::int16_t p, std::int16_t P) {
    const auto sysId = static_cast<std::int16_t>(system.ID());
    auto passes = system.Passes();
    auto pass = passes->Item(p);
    if (p == 1) {
        pass->Feed_source_type(epSysFeed);
        pass->Feed_source_Idx(sysId);
        pass->Permeate_Target_Type(epPassFeed);
        pass->Permeate_Target_Idx(sysId);
        pass->Concentrate_Target_type(epPassConcentrate);
    }
    if (p == P && P > 1) {
        pass->Feed_source_type(epPassPermeate);
        pass->Feed_source_Idx(passes->Item(p - 1)->ID());
        pass->Permeate_Target_Type(epSysPermeate);
        pass->Permeate_Target_Idx(sysId);
        passes->Item(p - 1)->Permeate_Target_Idx(pass->ID());
        auto blend = system.Convergences()->Item(P - 1);
        blend->Feed2_source_type(epPassConcentrate);
        blend->Feed2_source_Idx(pass->ID());
        blend->Feed2_Stream()->Flow()->Value(pass->Concentrate_Stream()->Flow()->Value());
        seedOutflow(*blend);
        blend->Out_Destination_type(epSysConcentrate);
        blend->Out_Destination_Idx(sysId);
        passes->Item(p - 1)->Concentrate_Target_type(epConvFeed1);
        passes->Item(p - 1)->Concentrate_Target_Idx(blend->ID());
        pass->Concentrate_Target_type(epConvFeed2);
        pass->Concentrate_Target_Idx(blend->ID());
    } else if (p == P) {
        pass->Permeate_Target_Type(epSysPermeate);
        pass->Concentrate_Target_type(epSysConcentrate);
    }
    if (p < P) {
        auto blend = newBlend(*system.Convergences());
        blend->Feed1_source_type(epPassConcentrate);
        blend->Feed1_source_Idx(pass->ID());
        blend->Feed1_Stream()->Flow()->Value(system.Concentrate_Stream()->Flow()->Value());
        blend->Feed2_source_type(epPassConcentrate);
        blend->Feed2_source_Idx(static_cast<std::int16_t>(pass->ID() + 1));
        blend->Out_Destination_type(epSysConcentrate);
        blend->Out_Destination_Idx(sysId);
        pass->Concentrate_Target_Idx(blend->ID());
        seedOutflow(*blend);
        system.Convergences()->Add(blend);
    }
}

// Pass recycle (RecircOption, SideStream): a split on the source pass's concentrate
// whose first outflow, the recycle, joins the receiving pass's feed in a system blend.
inline void passRecycles(cDREVSys& system) {
    auto passes = system.Passes();
    const auto P = static_cast<std::int16_t>(passes->Count());
    for (std::int16_t i = 1; i <= P; ++i) {
        auto pass = passes->Item(i);
        const double side = pass->SideStream();
        std::int16_t to = 0, from = 0;
        switch (pass->RecircOption()) {
            case 0:
            case 3: to = i; from = i < P ? static_cast<std::int16_t>(i + 1) : i; break;
            case 1: to = i; from = i; break;
            case 2: to = 1; from = P; break;
            default: break;
        }
        if (side <= 0 || to == 0) continue;
        auto receiver = passes->Item(to);
        auto source = passes->Item(from);
        auto split = newSplit(*system.Divergences());
        split->Feed_source_type(epPassConcentrate);
        split->Feed_source_Idx(source->ID());
        split->feed_stream()->Flow()->Value(source->Concentrate_Stream()->Flow()->Value());
        split->Out1_Destination_type(epConvFeed2);
        split->Out1_Stream()->Flow()->Value(side);
        split->Out2_Stream()->Flow()->Value(split->feed_stream()->Flow()->Value() - side);
        if (P > 1) {
            split->Out2_Destination_type(epConvFeed2);
            for (const auto& blend : *system.Convergences())
                if (blend->Feed2_source_Idx() == source->ID() && blend->Feed2_source_type() == epPassConcentrate) {
                    blend->Feed2_source_type(epDivOut2);
                    blend->Feed2_source_Idx(split->ID());
                    blend->Feed2_Stream()->Flow()->Value(split->Out2_Stream()->Flow()->Value());
                    split->Out2_Destination_Idx(blend->ID());
                    seedOutflow(*blend);
                    break;
                }
        } else {
            split->Out2_Destination_type(epSysConcentrate);
        }
        auto blend = newBlend(*system.Convergences());
        blend->Feed2_source_type(epDivOut1);
        blend->Feed2_source_Idx(split->ID());
        blend->Feed2_Stream()->Flow()->Value(side);
        blend->Feed1_source_type(receiver->Feed_source_type());
        blend->Feed1_source_Idx(receiver->Feed_source_Idx());
        blend->Feed1_Stream()->Flow()->Value(receiver->feed_stream()->Flow()->Value());
        seedOutflow(*blend);
        blend->Out_Destination_type(epPassFeed);
        blend->Out_Destination_Idx(receiver->ID());
        receiver->Feed_source_type(epConvOut);
        receiver->Feed_source_Idx(blend->ID());
        source->Concentrate_Target_type(epDivFeed);
        source->Concentrate_Target_Idx(split->ID());
        split->Out1_Destination_Idx(blend->ID());
        system.Convergences()->Add(blend);
        system.Divergences()->Add(split);
    }
}

// Permeate blending: a split on the water that feeds the last pass sends the bypass flow
// into a blend with the last pass's permeate, which becomes the system permeate.
inline void permeateBlending(cDREVSys& system) {
    if (!system.BlendPermeate()) return;
    auto passes = system.Passes();
    const auto P = static_cast<std::int16_t>(passes->Count());
    const double bypass = system.BlendPermeateFlow()->Value();
    if (bypass <= 0) return;
    auto last = passes->Item(P);
    auto split = newSplit(*system.Divergences());
    system.Divergences()->Add(split);
    if (P == 1) {
        split->Feed_source_type(epSysFeed);
        split->Feed_source_Idx(1);
        split->feed_stream()->Flow()->Value(system.feed_stream()->Flow()->Value());
    } else {
        split->Feed_source_type(epPassPermeate);
        split->Feed_source_Idx(passes->Item(P - 1)->ID());
        split->feed_stream()->Flow()->Value(passes->Item(P - 1)->permeate_stream()->Flow()->Value());
    }
    split->Out2_Destination_type(epConvFeed1);
    split->Out2_Stream()->Flow()->Value(bypass);
    split->Out1_Destination_type(epPassFeed);
    split->Out1_Destination_Idx(last->ID());
    switch (last->Feed_source_type()) {
        case epPassPermeate:
            passes->Item(last->Feed_source_Idx())->Permeate_Target_Type(epDivFeed);
            passes->Item(last->Feed_source_Idx())->Permeate_Target_Idx(split->ID());
            last->Feed_source_type(epDivOut1);
            last->Feed_source_Idx(split->ID());
            break;
        case epSysFeed:
            last->Feed_source_type(epDivOut1);
            last->Feed_source_Idx(split->ID());
            break;
        case epConvOut: {
            auto blend = system.Convergences()->Item(last->Feed_source_Idx());
            blend->Feed1_source_type(epDivOut1);
            blend->Feed1_source_Idx(split->ID());
            break;
        }
        default:
            raise(err::InvalidArgument, "the last pass's feed cannot be split in the test network", "test network");
    }
    auto blend = newBlend(*system.Convergences());
    system.Convergences()->Add(blend);
    blend->Feed1_source_type(epDivOut2);
    blend->Feed1_source_Idx(split->ID());
    split->Out2_Destination_Idx(blend->ID());
    blend->Feed2_source_type(epPassPermeate);
    blend->Feed2_source_Idx(last->ID());
    blend->Feed2_Stream()->Flow()->Value(last->permeate_stream()->Flow()->Value());
    blend->Out_Destination_type(epSysPermeate);
    blend->Out_Destination_Idx(1);
    last->Permeate_Target_Type(epConvFeed2);
    last->Permeate_Target_Idx(blend->ID());
}

}  // namespace network

// The whole network of a case of one or two passes, laid anew.
inline void buildNetwork(cDREVProjItem& item) {
    auto system = item.System();
    auto clear = [](const auto& nodes) {
        for (auto k = nodes->Count(); k >= 1; --k) nodes->Remove(static_cast<int>(k));
    };
    clear(system->Convergences());
    clear(system->Divergences());
    auto passes = system->Passes();
    for (const auto& pass : *passes) {
        clear(pass->Convergences());
        clear(pass->Divergences());
    }
    const auto P = static_cast<std::int16_t>(passes->Count());
    for (std::int16_t p = 1; p <= P; ++p) {
        auto pass = passes->Item(p);
        pass->Feed_source_type(p == 1 ? runtime::epSysFeed : runtime::epPassFeed);
        pass->Feed_source_Idx(static_cast<std::int16_t>(p - 1));
    }
    for (std::int16_t p = 1; p <= P; ++p) {
        auto pass = passes->Item(p);
        const auto n = static_cast<std::int16_t>(pass->Stages()->Count());
        for (std::int16_t s = 1; s <= n; ++s) network::linkStage(*pass, s, n);
        if (p == P) {
            pass->Permeate_Target_Idx(static_cast<std::int16_t>(system->ID()));
            pass->Concentrate_Target_Idx(static_cast<std::int16_t>(system->ID()));
            if (n >= 2) pass->Convergences()->Item(n - 1)->Out_Destination_Idx(static_cast<std::int16_t>(system->ID()));
        }
        network::stageRecycles(*pass);
        network::linkPass(*system, p, P);
    }
    network::passRecycles(*system);
    network::permeateBlending(*system);
}

// ------------------------------------------------------------------ cases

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
    const std::string waterType = cDREVMain().GetDescName(g_WaterTypeList, layout.waterType);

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
        pass->SideFeed()->Dosing_Chem()->RName(cDREVMain().GetDescName(g_DosingChemList, layout.dosingChem));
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
    flow->Unit(GetUnitNameByIndex(project.Flow_Unit_Idx(), g_FlowUnits));
    flow->Value(toUnit(project.Flow_Unit_Idx(), ucFlowRate, gpm, fuGpm));
}

// ------------------------------------------------------------------ after the run

// Langelier saturation index of a water (the classic form: pHs = (9.3 + A + B) − (C + D),
// A from the TDS, B from the temperature in K, C from calcium and D from the alkalinity,
// both as mg/L CaCO3).
inline double langelierIndex(cWater& water, double celsius) {
    auto mgL = [&](const char* name) {
        const std::int16_t at = water.fdSoluteIndex(name);
        return at < 1 ? 0.0 : water.Impurities()->Item(at)->Concentration()->Value();
    };
    const double tds = std::max(water.TDS()->Value(), 1.0);
    const double calcium = std::max(mgL("Ca") * 2.497, 1e-3);
    const double alkalinity = std::max(mgL("HCO3") * 0.8202 + mgL("CO3") * 1.6680, 1e-3);
    const double A = (std::log10(tds) - 1) / 10;
    const double B = -13.12 * std::log10(celsius + 273.15) + 34.55;
    const double C = std::log10(calcium) - 0.4;
    const double D = std::log10(alkalinity);
    return water.pH() - ((9.3 + A + B) - (C + D));
}

// What the calculate command does after the run and the report reads: area and average
// flux of each pass and stage, the scaling indices and saturations of the pass
// concentrates, and the solubility warnings from them.
inline void afterRun(cDREVProject& project) {
    auto item = project.Proj_Cases()->Item(1);
    const bool metric = project.Flow_Unit_Idx() >= 3;
    constexpr double SquareFeetPerSquareMetre = 10.7639;
    for (const auto& pass : *item->System()->Passes()) {
        double passArea = 0;   // m²
        for (const auto& stage : *pass->Stages()) {
            double stageArea = 0;
            for (const auto& element : *stage->PressureVessels()->PV()->Elements())
                stageArea += stage->Num_PVs() * element->Effective_Surface_Area()->Value();
            passArea += stageArea;
            const double gpm = toUnit(fuGpm, ucFlowRate, stage->permeate_stream()->Flow()->Value(), project.Flow_Unit_Idx());
            auto flux = stage->Ave_Flux();
            flux->Unit(metric ? "lmh" : "gfd");
            flux->Value(metric ? gpm * 227.1247 / stageArea : gpm * 1440 / (stageArea * SquareFeetPerSquareMetre));
        }
        const double gpm = toUnit(fuGpm, ucFlowRate, pass->permeate_stream()->Flow()->Value(), project.Flow_Unit_Idx());
        auto area = pass->TotalArea();
        area->Unit_Index(metric ? 2 : 1);
        area->Unit(metric ? "M2" : "ft2");
        area->Value(metric ? passArea : passArea * SquareFeetPerSquareMetre);
        auto flux = pass->Ave_Flux();
        flux->Unit(metric ? "lmh" : "gfd");
        flux->Value(metric ? gpm * 227.1247 / passArea : gpm * 1440 / (passArea * SquareFeetPerSquareMetre));

        auto concentrate = pass->Concentrate_Stream();
        const double celsius = toUnit(tuCelsius, ucTemperature, concentrate->Temperature()->Value(), project.Temperature_Unit());
        concentrate->TDS()->Value(0);
        concentrate->CalBalancedConc(CalBase::IonicConc, "Na", "Cl");   // the equivalents the saturations read
        // Dissolved carbon dioxide in mmol/L, from the carbonic acid the engine reports.
        if (const std::int16_t at = concentrate->fdSoluteIndex("H2CO3"); at >= 1)
            concentrate->Equi_CO2(concentrate->Impurities()->Item(at)->Concentration()->Value() / 62.0);
        concentrate->Lsi(langelierIndex(*concentrate, celsius));
        concentrate->StiffDavis(item->CalStiffDavis(static_cast<Wtyp>(-1), celsius, static_cast<float>(concentrate->pH()), concentrate));
        item->CalcSaturation(concentrate);
        auto warnings = concentrate->Warnings();
        warnings->Clear();
        if (concentrate->Lsi() > 0) warnings->Add("LangelierHigh");
        if (concentrate->StiffDavis() > 0) warnings->Add("StiffDavisHigh");
        for (const auto& salt : *concentrate->SaturatedChems())
            if (salt->Equiv_Conc()->Value() > 100) {
                const std::string& name = salt->Component()->C_Name();
                warnings->Add("SaturatedChem|" + name.substr(0, name.find(' ')));
            }
        if (warnings->Count() > 0) warnings->Add("AntiscalantsRequired");
    }
    auto fed = item->WaterFed();
    const double celsius = toUnit(tuCelsius, ucTemperature, fed->Temperature()->Value(), project.Temperature_Unit());
    fed->Lsi(langelierIndex(*fed, celsius));
    auto adjusted = item->System()->feed_stream();
    adjusted->Lsi(langelierIndex(*adjusted, celsius));
    adjusted->StiffDavis(item->CalStiffDavis(static_cast<Wtyp>(-1), celsius, static_cast<float>(adjusted->pH()), adjusted));
    item->CalcSaturation(adjusted);
}

// The brackish well water of the integration tests with potassium, nitrate, silica,
// fluoride and boron added.
inline CaseDesign sampleDesign(std::int16_t unitSet = usM3hBar) {
    CaseDesign design = brackishDesign(unitSet);
    design.name = "Northfield Wellfield RO";
    design.analysis = {{"Ca", 140}, {"Mg", 45},  {"Na", 490}, {"K", 9},    {"HCO3", 280}, {"SO4", 340},
                       {"Cl", 700}, {"NO3", 14}, {"F", 0.6},  {"SiO2", 22}, {"H3BO3", 5.5}};
    design.product = "BW8-4000LE";
    design.stages = {{4, 6}, {2, 6}};
    return design;
}

inline PassLayout sampleSecondPass() {
    return {.product = "BW8-4000XLE", .stages = {{4, 6}}, .recovery = 0.85, .pumpPressure = 150, .sideFeedPH = 8.3};
}

// The two-pass sample: 200 gpm of well water through 4:2 vessels of six elements at 75 %
// recovery, its permeate through a second pass of four vessels at 85 % after caustic
// dosing to pH 8.3. Calculated, with the steps after the run.
inline std::shared_ptr<cDREVProject> calculatedSample(UserHost& host, std::int16_t unitSet = usM3hBar) {
    const CaseDesign design = sampleDesign(unitSet);
    auto project = buildProject(design);
    project->Proj_Info("Two-pass brackish water plant for boiler feed make-up; design at 25 °C, fouling factor 0.85.");
    project->Analyzer()->PersonName("A. Engineer");
    project->Analyzer()->Company("Marsk Water Engineering");
    auto item = project->Proj_Cases()->Item(1);
    item->DateLastUpdated(oleDateFromYmdHms(2024, 5, 14, 10, 30));
    // The ions of the balance chemical (NaCl), as the feed-water tab records them.
    item->Balance_Chem()->Descs()->Add("Na");
    item->Balance_Chem()->Descs()->Add("Cl");
    addPass(*project, design, sampleSecondPass());
    calculate(project, 1, host, buildNetwork);
    afterRun(*project);
    return project;
}

// The folder of the shipped stylesheets.
inline std::filesystem::path shippedStyleSheets() { return DREV_DATA_DIR; }

}  // namespace drev::report::testing
