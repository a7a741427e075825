#pragma once
// The "Scaling" tab on the shipped configuration: an entry form after its load, holding a
// project of one feed case (brackish by default), scripted prompts for every message.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "drev/base/xml.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/rules/scaling/scaling_tab.h"
#include "drev/rules/settings/program_state.h"
#include "drev/model/model.h"
#include "drev/test/recording_host.h"
#include "drev/test/scaling_form.h"
#include "drev/test/scripted_prompts.h"
#include "drev/test/shipped_configuration.h"

namespace drev::rules::form::testing {

class ScalingTabTest : public ::testing::Test {
protected:
    // One copy of the shipped configuration for the suite's tests.
    static void SetUpTestSuite() {
        configuration_ = std::make_shared<xml::Document>(drev::test::shippedConfiguration().clone());
    }

    // Each test starts from a fresh program state with the configuration read once.
    void SetUp() override {
        ResetProgramState();
        drev::test::loadShippedConfiguration(host_, configuration_);
        rules::state().Prompts = &prompts;
        open(drev::test::brackishFeed());
    }
    void TearDown() override { ResetProgramState(); }

    // A new form for a project of one case of the design; the project starts unchanged.
    void open(const drev::test::FeedDesign& design, std::int16_t temperatureUnit = 1) {
        project = drev::test::scalingProject(design, temperatureUnit);
        form = std::make_unique<frmEntry>();
        drev::test::loadScalingForm(*form, project);
        item = form->currentCase();
        rules::state().ProjChanged = false;
    }

    ScalingTab& tab() { return form->scaling(); }
    FormState& state() { return form->state; }
    const std::string& field(const NamedControl& field) { return state().text(field); }
    void type(const NamedControl& field, const std::string& text) { state().userTyped(field, text); }
    bool leave(const NamedControl& field) { return state().userLeaves(field); }
    bool visible(const std::string& name, int index = -1) { return state().at(name, index).visible; }
    bool visible(const ControlId& id) { return state().at(id).visible; }
    bool selected(const NamedControl& option) { return state().at(option).value != 0; }
    const std::string& cell(int row, int column) { return state().grid(kScalingGrid).at(row, column); }
    // The fields a calculation reads, without their change handling mattering.
    void fill(const std::string& recovery, const std::string& temperature) {
        state().setText(scaling_tab::ScalingRecovery, recovery);
        state().setText(scaling_tab::ScalingTemperature, temperature);
    }
    // The scaling option the tab shows, set without its click (as a tab shown before).
    void selectOptionDirectly(const NamedControl& option) {
        for (const NamedControl& other : scaling_tab::ScalingOptions)
            state().at(other).value = other == option ? 1 : 0;
    }
    // The dosing chemical the tab shows, set without its click (as a tab shown before).
    void showChemicalDirectly(const std::string& name) {
        Control& list = state().at(scaling_tab::ScalingChemical);
        for (std::size_t k = 0; k < list.items.size(); ++k) {
            if (list.items[k] != name) continue;
            list.listIndex = static_cast<int>(k);
            list.text = name;
            return;
        }
        ADD_FAILURE() << "cboPick(9) offers no \"" << name << "\"";
    }
    // Runs the no-chemicals calculation the tab offers first.
    void calculateWithoutChemicals() {
        fill("75", "25");
        tab().cmdCalScale_Click(scaling_tab::ScaleCalculationButton.index);
    }

    drev::test::RecordingHost host_;
    drev::test::ScriptedPrompts prompts;
    std::shared_ptr<model::cDREVProject> project;
    std::unique_ptr<frmEntry> form;
    std::shared_ptr<model::cDREVProjItem> item;

private:
    static inline std::shared_ptr<xml::Document> configuration_;
};

inline bool calculated(model::cDREVProjItem& item) { return item.Fed_Rejected()->Impurities()->Count() > 0; }

}  // namespace drev::rules::form::testing
