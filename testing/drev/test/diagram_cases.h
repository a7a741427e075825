#pragma once
// Systems for the flow diagram's tests and pictures: a project of one case built in the
// data model from a short description (no configuration data needed), and the entry form
// with the controls of the "Configuration" tab that the diagram uses — the pass and stage
// pick lists cboPick(6) and cboPick(12), the configuration boxes txtSysCfg(1–30) and the
// unit captions lblFlowUnit and lblPressureUnit — declared here while that tab does not
// declare them itself. Clicks on the pick lists are recorded.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drev/entry/form/entry_form.h"
#include "drev/entry/form/flow_diagram.h"
#include "drev/entry/program_state.h"
#include "drev/model/model.h"

namespace drev::test {

struct DiagramStage {
    std::int16_t vessels = 1;
    std::int16_t elements = 6;      // per vessel
    double pumpPressure = 0;        // stage 1: the pass's feed pump; later stages: the booster
    double backPressure = 0;
    double recycleFlow = 0;         // stage 1 only: the pass's stage recirculation
};

struct DiagramPass {
    std::vector<DiagramStage> stages{};
    double feedFlow = 100;
    double permeateFlow = 75;
    double sideStream = 0;          // pass 1 of two: pass-2 concentrate returned to its feed
    double sideFeedPH = 0;          // pass 2: dosing target pH (0: no dosing)
    std::string sideFeedChemical{};   // pass 2: dosing chemical
    std::int16_t degas = 0;         // pass 2: degasifier option
};

struct DiagramCase {
    std::vector<DiagramPass> passes{};
    bool acidDosing = false;        // pass 1 dosed with the case's chemical
    std::string dosingChemical{};
    double adjustedPH = 7;
    bool blend = false;
    double blendFlow = 0;
};

inline std::shared_ptr<model::cDREVProject> diagramProject(const DiagramCase& design) {
    using namespace drev::model;
    auto project = std::make_shared<cDREVProject>();
    auto item = std::make_shared<cDREVProjItem>();
    item->ItemNum(1);
    item->ScalingAcidWater(design.acidDosing);
    item->Dosing_Chem()->RName(design.dosingChemical);
    item->Fed_Adjusted()->pH(design.adjustedPH);
    auto system = item->System();
    system->ID(1);
    system->BlendPermeate(design.blend);
    system->BlendPermeateFlow()->Value(design.blendFlow);
    auto passes = system->Passes();
    for (const DiagramPass& p : design.passes) {
        passes->SysPass(nullptr);
        auto pass = passes->SysPass();
        const auto number = static_cast<std::int16_t>(passes->Count() + 1);
        pass->ID(number);
        pass->PassNum(number);
        pass->Pass_Name(Variant("Pass " + std::to_string(number)));
        pass->feed_stream()->Flow()->Value(p.feedFlow);
        pass->permeate_stream()->Flow()->Value(p.permeateFlow);
        pass->SideStream(p.sideStream);
        pass->SideFeed()->pH(p.sideFeedPH);
        pass->SideFeed()->Dosing_Chem()->RName(p.sideFeedChemical);
        pass->SideFeed()->DegasOption(p.degas);
        auto stages = pass->Stages();
        for (const DiagramStage& s : p.stages) {
            stages->Stage(nullptr);
            auto stage = stages->Stage();
            const auto id = static_cast<std::int16_t>(stages->Count() + 1);
            stage->ID(id);
            stage->Stage_Name("Stage " + std::to_string(id));
            stage->Num_PVs(s.vessels);
            stage->PressureVessels()->PV()->Num_Elements(s.elements);
            if (id == 1) stage->feed_stream()->Pressure()->Value(s.pumpPressure);
            else stage->BoosterPump()->Pressure()->Value(s.pumpPressure);
            stage->BackPressure()->Value(s.backPressure);
            stage->RecircleStream()->Flow()->Value(s.recycleFlow);
            stages->Add(std::shared_ptr<cStage>(stage));
        }
        passes->Add(pass);
    }
    project->Proj_Cases()->Add(item);
    return project;
}

// The entry form lent the project, its first case current, with the controls the diagram
// uses of the "Configuration" tab.
class DiagramForm {
public:
    explicit DiagramForm(std::shared_ptr<model::cDREVProject> project) {
        using entry::form::ControlKind;
        entry::g_CurCase = 1;
        form.CurrentProject = std::move(project);
        auto& state = form.state;
        if (!state.has({"cboPick", 6})) {
            state.declareArray("cboPick", ControlKind::PickList, 6, 6);
            state.declareArray("cboPick", ControlKind::PickList, 12, 12);
        }
        // The diagram's tests see the selections it makes; what the system tab does with
        // them is that tab's own test.
        form.onClick("cboPick", [this](int i) { pickClicks.push_back(form.state.text("cboPick", i)); });
        for (int i = 1; i <= 30; ++i)
            if (!state.has({"txtSysCfg", i})) state.declareArray("txtSysCfg", ControlKind::TextBox, i, i);
        if (!state.has({"lblFlowUnit", 0})) {
            state.declareArray("lblFlowUnit", ControlKind::Label, 0, 1);
            state.declareArray("lblPressureUnit", ControlKind::Label, 0, 1);
            for (int i = 0; i <= 1; ++i) {
                state.setCaption({"lblFlowUnit", i}, "gpm");
                state.setCaption({"lblPressureUnit", i}, "psig");
            }
        }
        std::vector<std::string> passNames, stageNames;
        auto passes = form.currentCase()->System()->Passes();
        std::int32_t most = 0;
        for (const auto& pass : *passes) {
            passNames.push_back(pass->Pass_Name().text());
            most = std::max(most, pass->Stages()->Count());
        }
        for (std::int32_t s = 1; s <= most; ++s) stageNames.push_back("Stage " + std::to_string(s));
        state.setItems({"cboPick", 6}, passNames);
        state.setItems({"cboPick", 12}, stageNames);
    }

    // Selects a pass and a stage in the pick lists, as the user would, and forgets the clicks.
    void select(int pass, int stage) {
        form.state.selectText({"cboPick", 6}, "Pass " + std::to_string(pass));
        form.state.selectText({"cboPick", 12}, "Stage " + std::to_string(stage));
        pickClicks.clear();
    }

    entry::form::FlowDiagram& diagram() { return form.diagram(); }

    entry::form::frmEntry form;
    std::vector<std::string> pickClicks;   // the texts the pick lists were set to, in order
};

}  // namespace drev::test
