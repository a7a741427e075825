#pragma once
// What the tests of the entry form's "Configuration" tab share: the program started on
// the shipped data, an entry form lent a project of the brackish design (one pass of two
// stages, 4 × 6 and 2 × 6 "BW8-4000", 200 gpm at 75 %; a second pass on request), the
// tab showing pass 1, stage 1 as the case display leaves it, and the user's hands: typing,
// leaving a field, Enter (with the Tab it sends), choosing in a pick list, ticking.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "drev/test/case_test_support.h"
#include "drev/rules/case/case_editing.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/configuration/passes.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/settings/program_state.h"
#include "drev/storage/default_data.h"
#include "drev/storage/globals.h"
#include "drev/test/recording_host.h"
#include "drev/test/scripted_prompts.h"
#include "integration/integration_support.h"

namespace drev::rules::form::testing {

using namespace drev::model;

class SystemFormTest : public drev::rules::testing::CaseTest {
protected:
    void SetUp() override {
        CaseTest::SetUp();
        prompts.acceptAll();
    }

    // The brackish design in a unit set, with `passes` passes (a second one appended as
    // the pass count does).
    static std::shared_ptr<cDREVProject> brackish(int passes = 1, std::int16_t unitSet = storage::usGpmPsig) {
        auto project = integration::buildProject(integration::brackishDesign(unitSet));
        auto system = project->Proj_Cases()->Item(1)->System();
        while (system->Passes()->Count() < passes) EXPECT_EQ(SetNumberOfPasses(system, "BW8-4000"), "");
        return project;
    }

    // Lends the project to the form, loads the form (its case shown, pass 1 and its first
    // stage chosen) and turns to the "Configuration" tab. The project counts as unchanged
    // and nothing said so far is kept.
    void open(std::shared_ptr<cDREVProject> project) {
        project_ = std::move(project);
        form.CurrentProject = project_;
        form.caseEditing().Form_Load();
        form.state.userSetValue(ControlId{"SSTab1", -1}, TabConfiguration);
        rules::state().ProjChanged = false;
        prompts.messages.clear();
    }

    SystemTab& tab() { return form.system(); }
    std::shared_ptr<cDREVProjItem> currentCase() { return project_->Proj_Cases()->Item(rules::state().CurCase); }
    std::shared_ptr<cDREVSys> system() { return currentCase()->System(); }
    std::shared_ptr<cSystemPass> pass(int p) { return system()->Passes()->Item(p); }
    std::shared_ptr<cStage> stage(int p, int s) { return pass(p)->Stages()->Item(s); }

    static ControlId field(int index) { return {"txtSysCfg", index}; }
    const std::string& text(int index) const { return form.state.text("txtSysCfg", index); }
    const Control& control(const std::string& name, int index = -1) const { return form.state.at(name, index); }
    const Control& control(const ControlId& id) const { return form.state.at(id); }
    const std::string& listText(const NamedControl& list) const { return form.state.text(list); }

    // The user clicks into the field and types the whole text.
    void type(int index, const std::string& value) {
        form.state.userFocuses(field(index));
        form.state.userTyped(field(index), value);
    }
    // The user leaves the field (Tab, a click elsewhere); false: the focus stays.
    bool leave(int index) { return form.state.userLeaves(field(index)); }
    bool typeAndLeave(int index, const std::string& value) {
        type(index, value);
        return leave(index);
    }
    // Enter, and the Tab it sends when the field lets it go; false: the focus stays.
    bool enter(int index) {
        if (form.state.userKey(field(index), 13) == 0) return false;
        return leave(index);
    }
    void choose(const NamedControl& list, const std::string& entry) {
        const Control& c = form.state.at(list);
        for (std::size_t k = 0; k < c.items.size(); ++k) {
            if (c.items[k] == entry) {
                form.state.userSelected(list, static_cast<int>(k));
                return;
            }
        }
        ADD_FAILURE() << list.id().text() << " offers no \"" << entry << "\"";
    }
    void choosePass(int p) { form.state.userSelected(configuration_tab::PassList, p - 1); }
    void chooseStage(int s) { form.state.userSelected(configuration_tab::StageList, s - 1); }
    void tick(const std::string& name, int index, int value) { tick(ControlId{name, index}, value); }
    void tick(const ControlId& box, int value) { form.state.userSetValue(box, value); }

    std::vector<std::string> messages() const { return prompts.texts(); }

    frmEntry form;
    std::shared_ptr<cDREVProject> project_;
};

}  // namespace drev::rules::form::testing
