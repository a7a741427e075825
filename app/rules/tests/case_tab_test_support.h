#pragma once
// The entry form on projects built from the defaults of the shipped data: a fresh form per
// test, settings in a folder of the test's own, scripted prompts, the program's globals
// as the form finds them after start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drev/test/case_test_support.h"
#include "drev/rules/defaults/case_defaults.h"
#include "drev/rules/case/case_editing.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/settings/settings.h"
#include "drev/model/model.h"
#include "drev/storage/storage_state.h"
#include "drev/test/temp_folder.h"

namespace drev::rules::testing {

using form::frmEntry;

class EntryFormTest : public CaseTest {
protected:
    void SetUp() override {
        CaseTest::SetUp();
        form = std::make_unique<frmEntry>();
    }

    void TearDown() override {
        form.reset();
        CaseTest::TearDown();
    }

    // A project of `cases` default cases, numbered 1 … n, named `name`.
    std::shared_ptr<model::cDREVProject> defaultProject(int cases, const std::string& name = "Plant A") {
        auto project = std::make_shared<model::cDREVProject>();
        for (int k = 1; k <= cases; ++k) EXPECT_TRUE(InitProjectFromDefaults(project, true, k == 1));
        project->Proj_Name(name);
        return project;
    }

    // Lends the project to the form and loads it.
    void load(const std::shared_ptr<model::cDREVProject>& project) {
        form->CurrentProject = project;
        editing().Form_Load();
    }

    form::CaseEditing& editing() { return form->caseEditing(); }
    form::FormState& state() { return form->state; }
    const std::string& text(const std::string& name, int index = -1) { return form->state.text(name, index); }
    std::vector<std::string> items(const std::string& name, int index) { return form->state.at(name, index).items; }
    const std::string& text(const form::ControlId& id) { return form->state.text(id); }
    std::vector<std::string> items(const form::ControlId& id) { return form->state.at(id).items; }
    // The tab shown.
    int tab() { return form->state.at("SSTab1").value; }
    // Shows a tab without running the tab handler (the state a test starts from).
    void showTabQuietly(int index) { form->state.at("SSTab1").value = index; }

    std::unique_ptr<frmEntry> form;

private:
};

}  // namespace drev::rules::testing
