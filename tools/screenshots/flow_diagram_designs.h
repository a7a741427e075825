#pragma once
// Systems for the flow diagram's tests and pictures: a project of one case built in the
// data model from a short description, and the entry form lent it, whose "Configuration"
// tab answers the diagram's choices of pass and stage. The choices are recorded.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "drev/rules/case/case_editing.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/diagram/flow_diagram.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/form/pick_list_choice.h"
#include "drev/rules/settings/prompts.h"
#include "drev/rules/settings/program_state.h"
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
    system->BlendPermeateFlow()->Unit("gpm");
    auto passes = system->Passes();
    for (const DiagramPass& p : design.passes) {
        passes->SysPass(nullptr);
        auto pass = passes->SysPass();
        const auto number = static_cast<std::int16_t>(passes->Count() + 1);
        pass->ID(number);
        pass->PassNum(number);
        pass->Pass_Name(Variant("Pass " + std::to_string(number)));
        for (const auto& flow : {pass->feed_stream()->Flow(), pass->permeate_stream()->Flow(),
                                 pass->Concentrate_Stream()->Flow()})
            flow->Unit("gpm");
        pass->feed_stream()->Flow()->Value(p.feedFlow);
        pass->permeate_stream()->Flow()->Value(p.permeateFlow);
        pass->Recovery(p.feedFlow > 0 ? p.permeateFlow / p.feedFlow : 0);
        // A side stream is the pass recycle switched on.
        pass->SideStream(p.sideStream);
        if (p.sideStream > 0) pass->RecircOption(2);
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
            for (const auto& pressure : {stage->feed_stream()->Pressure(), stage->BoosterPump()->Pressure(),
                                         stage->BackPressure()})
                pressure->Unit("psig");
            // A pass's feed pump is its first stage's booster pump, and raises its feed.
            stage->BoosterPump()->Pressure()->Value(s.pumpPressure);
            if (id == 1) {
                stage->feed_stream()->Pressure()->Value(s.pumpPressure);
                stage->BoosterPumpOption(s.pumpPressure > 0 ? "Spec" : "Calc");
            }
            stage->BackPressure()->Value(s.backPressure);
            stage->RecircleStream()->Flow()->Value(s.recycleFlow);
            stage->RecircleStream()->Flow()->Unit("gpm");
            if (s.recycleFlow > 0) pass->StageRecirc(true);
            stages->Add(std::shared_ptr<cStage>(stage));
        }
        passes->Add(pass);
    }
    project->Proj_Cases()->Add(item);
    return project;
}

// Messages of the entry form while a DiagramForm lives: recorded, answered with their
// first button (no test framework here: the screenshot tool uses it too).
class RecordedPrompts : public rules::Prompts {
public:
    rules::MsgResult message(const rules::MessageRequest& request) override {
        messages.push_back(request.text);
        return request.buttons == rules::MsgButtons::YesNo || request.buttons == rules::MsgButtons::YesNoCancel
                   ? rules::MsgResult::Yes
                   : rules::MsgResult::OK;
    }
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> openFile(const rules::FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> saveFile(const rules::FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
    std::vector<std::string> messages;
};

// The entry form lent the project, its first case current, as its "Configuration" tab
// shows it: the unit captions in gpm and psig, the pass list filled. Choosing a pass or a
// stage runs the form's own pick-list handling (the pass or stage is shown on the tab);
// the choices of the pass and stage lists are also recorded. A pass after the first looks
// up its element products in the configuration: load it first (loadShippedConfiguration
// of feed_cases.h).
class DiagramForm {
public:
    explicit DiagramForm(std::shared_ptr<model::cDREVProject> project) : previousPrompts_(rules::state().Prompts) {
        rules::state().Prompts = &prompts;
        rules::state().CurCase = 1;
        form.CurrentProject = std::move(project);
        form.caseEditing().SetFlowUnitCaption("gpm");
        form.caseEditing().SetPressureUnitCaption("psig");
        // The pass and stage lists' own handlers, the choice recorded first.
        for (const auto& list : {rules::form::configuration_tab::PassList, rules::form::configuration_tab::StageList})
            rules::form::onPick(form, list, rules::form::PickEffect::Navigation,
                                [this, list](const rules::form::PickedEntry& entry) {
                                    pickClicks.push_back(form.state.text(list));
                                    if (list == rules::form::configuration_tab::PassList) form.system().PassChosen(entry);
                                    else form.system().StageChosen(entry);
                                });
        form.system().FillPassList(form.currentCase()->System()->Passes());
    }
    ~DiagramForm() { rules::state().Prompts = previousPrompts_; }
    DiagramForm(const DiagramForm&) = delete;
    DiagramForm& operator=(const DiagramForm&) = delete;

    // Selects a pass and a stage in the pick lists, as the user would, and forgets the clicks.
    void select(int pass, int stage) {
        form.state.selectText(rules::form::configuration_tab::PassList, "Pass " + std::to_string(pass));
        form.state.selectText(rules::form::configuration_tab::StageList, "Stage " + std::to_string(stage));
        pickClicks.clear();
    }

    rules::form::FlowDiagram& diagram() { return form.diagram(); }

    RecordedPrompts prompts;
    rules::form::frmEntry form;
    std::vector<std::string> pickClicks;   // the texts the pass and stage lists were set to, in order

private:
    rules::Prompts* previousPrompts_;
};

}  // namespace drev::test
