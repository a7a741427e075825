#pragma once
// What the system-tab tests share: a view that records what the tab shows and finds the
// pass and stage being edited from its pick lists, projects built by hand for the flow
// rules, and the shipped configuration for the rules that fill elements.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drev/base/text.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/configuration/configuration_rules.h"
#include "drev/model/model.h"
#include "drev/storage/pick_list.h"
#include "drev/test/scripted_prompts.h"
#include "integration/integration_support.h"

namespace drev::rules::testing {

using namespace drev::model;

// The tab as the tests see it. The pass and stage being edited are the ones whose names
// the pass and stage pick lists show (letter case and surrounding blanks aside).
class RecordingTabView : public SystemTabView {
public:
    explicit RecordingTabView(std::shared_ptr<cDREVProject> project) : project_(std::move(project)) {}

    std::int16_t GetCurrentPassIndex() override {
        const std::string key = foldCase(trim(PickListText(passes)));
        auto list = system()->Passes();
        for (std::int32_t p = 1, count = list->Count(); p <= count; ++p) {
            const Variant name = list->Item(p)->Pass_Name();
            if (name.isText() && foldCase(trim(name.text())) == key) return static_cast<std::int16_t>(p);
        }
        return 0;
    }
    std::int16_t GetCurrentStageIndex() override {
        const std::int16_t p = GetCurrentPassIndex();
        if (p <= 0) return 0;
        const std::string key = foldCase(trim(PickListText(stages)));
        auto list = system()->Passes()->Item(p)->Stages();
        for (std::int32_t s = 1, count = list->Count(); s <= count; ++s)
            if (foldCase(trim(list->Item(s)->Stage_Name())) == key) return static_cast<std::int16_t>(s);
        return 0;
    }
    storage::PickList& PassList() override { return passes; }
    storage::PickList& StageList() override { return stages; }
    storage::PickList& ProductList() override { return products; }

    void ShowField(int field, const std::string& text) override { fields[field] = text; }
    void SetFieldColour(int field, FieldColour colour) override { colours[field] = colour; }
    void ShowFeedWaterFlow(const std::string& text) override { feedWaterFlow = text; }
    void ShowFluxUnit(const std::string& unit) override { fluxUnit = unit; }
    void ShowBlendFlowUnit(const std::string& unit) override { blendFlowUnit = unit; }
    void EnableMaxPassRecycle(bool enabled) override { maxRecycleEnabled = enabled; }
    void ShowFlowEntry(PassFlowQuantity quantity, bool entered, const std::string& note) override {
        flowEntries[quantity] = entered;
        notes[quantity] = note;
    }
    void ShowProcessFrame(bool visible) override { processFrameVisible = visible; }
    void RefreshDiagram() override { ++diagramRefreshes; }
    void ClearBlendingPermeate() override {
        ++blendingCleared;
        if (onClearBlending) onClearBlending();
    }
    void FillPassList(const std::shared_ptr<colSysPasses>& list) override {
        passes.clear();
        for (const auto& pass : *list) passes.addItem(pass->Pass_Name().text());
    }
    void FillStageList(const std::shared_ptr<colStages>& list) override {
        stages.clear();
        for (const auto& stage : *list) stages.addItem(stage->Stage_Name());
    }
    bool UseSameElementChecked() override { return useSameElement; }
    bool ChangeConfigurationChecked() override { return changeConfiguration; }
    void SavePassSettings(const std::shared_ptr<cSystemPass>& pass) override { savedPasses.push_back(pass); }

    // Shows the pass and the stage by name, as a choice in the pick lists does.
    void show(std::int16_t pass, std::int16_t stage = 1) {
        FillPassList(system()->Passes());
        passes.setListIndex(pass - 1);
        FillStageList(system()->Passes()->Item(pass)->Stages());
        if (stage >= 1) stages.setListIndex(stage - 1);
    }

    storage::VectorPickList passes, stages, products;
    std::map<int, std::string> fields;
    std::map<int, FieldColour> colours;
    std::map<PassFlowQuantity, bool> flowEntries;
    std::map<PassFlowQuantity, std::string> notes;
    std::optional<bool> processFrameVisible;
    std::optional<bool> maxRecycleEnabled;
    std::string feedWaterFlow, fluxUnit, blendFlowUnit;
    int diagramRefreshes = 0;
    int blendingCleared = 0;
    std::function<void()> onClearBlending;
    bool useSameElement = false;
    bool changeConfiguration = false;
    std::vector<std::shared_ptr<cSystemPass>> savedPasses;

private:
    std::shared_ptr<cDREVSys> system() { return project_->Proj_Cases()->Item(rules::state().CurCase)->System(); }
    std::shared_ptr<cDREVProject> project_;
};

// ------------------------------------------------------------------ hand-built systems

struct PassSpec {
    double feed;
    double permeate;
    double recovery;
    int stages = 1;
};

// A project of one case whose system has the given passes (ID = PassNum = position,
// named "Pass n"), each with stages "Stage 1" … without elements; the system feed is pass
// 1's feed and its permeate the last pass's. Flows in gpm (unit set 1) unless told.
inline std::shared_ptr<cDREVProject> flowProject(const std::vector<PassSpec>& specs, std::int16_t unitSet = 1) {
    auto project = std::make_shared<cDREVProject>();
    project->Unit()->ID(unitSet);
    auto item = std::make_shared<cDREVProjItem>();
    auto system = item->System();
    system->ID(1);
    auto passes = system->Passes();
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const auto position = static_cast<std::int16_t>(i + 1);
        passes->SysPass(nullptr);
        auto pass = passes->SysPass();
        passes->SysPass(nullptr);
        pass->ID(position);
        pass->PassNum(position);
        pass->Pass_Name(Variant("Pass " + std::to_string(position)));
        pass->feed_stream()->Flow()->Value(specs[i].feed);
        pass->permeate_stream()->Flow()->Value(specs[i].permeate);
        pass->Concentrate_Stream()->Flow()->Value(specs[i].feed - specs[i].permeate);
        pass->Recovery(specs[i].recovery);
        for (int s = 1; s <= specs[i].stages; ++s) {
            auto stages = pass->Stages();
            stages->Stage(nullptr);
            auto stage = stages->Stage();
            stage->ID(static_cast<std::int16_t>(s));
            stage->Stage_Name("Stage " + std::to_string(s));
            stages->Add(stage);
        }
        passes->Add(pass);
    }
    if (!specs.empty()) {
        system->feed_stream()->Flow()->Value(specs.front().feed);
        system->permeate_stream()->Flow()->Value(specs.back().permeate);
        item->WaterFed()->Flow()->Value(specs.front().feed);
    }
    project->Proj_Cases()->Add(item);
    return project;
}

inline std::shared_ptr<cSystemPass> passOf(cDREVProject& project, std::int32_t position) {
    return project.Proj_Cases()->Item(1)->System()->Passes()->Item(position);
}
inline std::shared_ptr<cDREVSys> systemOf(cDREVProject& project) { return project.Proj_Cases()->Item(1)->System(); }

// The flows of a pass as one snapshot (feed, permeate, concentrate, recovery).
struct PassState {
    double feed, permeate, concentrate, recovery;
    bool operator==(const PassState&) const = default;
};
inline PassState stateOf(cSystemPass& pass) {
    return {pass.feed_stream()->Flow()->Value(), pass.permeate_stream()->Flow()->Value(),
            pass.Concentrate_Stream()->Flow()->Value(), pass.Recovery()};
}
inline std::ostream& operator<<(std::ostream& out, const PassState& s) {
    return out << "{feed " << s.feed << ", permeate " << s.permeate << ", concentrate " << s.concentrate
               << ", recovery " << s.recovery << "}";
}

// ------------------------------------------------------------------ fixtures

// The program state of a system-tab test: case 1 current, scripted prompts (OK boxes are
// answered and recorded), nothing changed yet.
class SysCfgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        prompts_.acceptAll();
        rules::state().Prompts = &prompts_;
    }
    void TearDown() override { ResetProgramState(); }

    // A tab over the project, its view showing pass 1 (stage 1) when it has one.
    void open(std::shared_ptr<cDREVProject> project) {
        project_ = std::move(project);
        view_ = std::make_unique<RecordingTabView>(project_);
        tab_ = std::make_unique<SystemTabRules>(project_, *view_);
        if (systemOf(*project_)->Passes()->Count() >= 1) view_->show(1, 1);
    }
    std::vector<std::string> messages() const { return prompts_.texts(); }

    test::ScriptedPrompts prompts_;
    std::shared_ptr<cDREVProject> project_;
    std::unique_ptr<RecordingTabView> view_;
    std::unique_ptr<SystemTabRules> tab_;
};

// The shipped configuration, started for every test; what the storage layer reports goes
// to host().
inline test::RecordingHost& configurationHost() {
    static test::RecordingHost host;
    return host;
}
inline void startConfiguration() {
    integration::startUp(configurationHost());
    storage::state().Host = &configurationHost();
    configurationHost().messages.clear();
}

class ConfiguredSysCfgTest : public SysCfgTest {
protected:
    void SetUp() override {
        SysCfgTest::SetUp();
        startConfiguration();
    }
    std::vector<std::string> storageMessages() const { return configurationHost().messages; }
};

}  // namespace drev::rules::testing
