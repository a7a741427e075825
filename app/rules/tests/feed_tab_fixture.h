#pragma once
// The "Feed" tab's tests: an entry form over a project of one case built on the shipped
// configuration (every component, NaCl as balance chemical), scripted prompts, numbers
// shown as in a point-decimal region, and small readers of the model and the grid.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drev/base/xml.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/settings/program_state.h"
#include "drev/model/model.h"
#include "drev/storage/formatting.h"
#include "drev/storage/globals.h"
#include "drev/test/feed_cases.h"
#include "drev/test/recording_host.h"
#include "drev/test/scripted_prompts.h"
#include "drev/test/shipped_configuration.h"

namespace drev::rules::form::testing {

using namespace drev::model;

class FeedTabTest : public ::testing::Test {
protected:
    // One copy of the shipped configuration for the suite's tests.
    static void SetUpTestSuite() {
        configuration_ = std::make_shared<xml::Document>(drev::test::shippedConfiguration().clone());
    }

    // Each test starts from a fresh program state with the configuration read once.
    void SetUp() override {
        ResetProgramState();
        drev::test::loadShippedConfiguration(host_, configuration_);
        storage::state().NumberLocale = storage::pointLocale();
        rules::state().Prompts = &prompts;
    }

    void TearDown() override { ResetProgramState(); }

    // A case of one feed with the analysis (mg/L), balanced with NaCl and blended.
    static std::shared_ptr<cDREVProjItem> caseOf(const drev::test::FeedDesign& design) {
        return drev::test::buildFeedCase(design);
    }

    // The project of the case, lent to the form; the first feed is the one shown.
    void open(const std::shared_ptr<cDREVProjItem>& item, std::int16_t temperatureUnit = 1) {
        project = std::make_shared<cDREVProject>();
        project->Temperature_Unit(temperatureUnit);
        project->Proj_Cases()->Add(item);
        form.CurrentProject = project;
        form.CurrentFeedNum = 1;
    }

    // What showing a case does for the "Feed" tab: the feed list with its first entry, the
    // number of feeds, the water types, then the feed named in the list.
    void showCase() {
        auto item = form.currentCase();
        FeedTab& tab = form.feed();
        tab.FillFeedList(item->WaterFeeds());
        form.state.at(feed_tab::FeedWater).listIndex = 0;
        form.state.at(feed_tab::FeedWater).text = form.state.at(feed_tab::FeedWater).items.front();
        form.state.setText(feed_tab::FeedCount, std::to_string(std::max(1, item->WaterFeeds()->Count())));
        tab.LayoutFeedTab(item->EnterIons());   // as the form's load lays the tab out
        tab.SelectFeed();
        tab.ShowWaterType();
        rules::state().ProjChanged = false;
    }

    std::shared_ptr<cDREVProjItem> item() { return form.currentCase(); }
    std::shared_ptr<cWater> feed(int position = 1) { return item()->WaterFeeds()->Item(position); }

    static std::shared_ptr<cSolute> solute(cWater& water, const char* name) {
        const std::int16_t position = water.fdSoluteIndex(name);
        if (position < 1) ADD_FAILURE() << "no solute " << name;
        return water.Impurities()->Item(position);
    }
    static double conc(cWater& water, const char* name) { return solute(water, name)->Concentration()->Value(); }
    static void setConc(cWater& water, const char* name, double mgL) {
        solute(water, name)->Concentration()->Value(mgL);
    }
    // The component's molar mass [g/mol] given by hand, for values checked by hand.
    static void setMolarWeight(cWater& water, const char* name, double gPerMol) {
        solute(water, name)->Component()->WM()->Value(gPerMol);
    }

    // The grid row of a solute (its position in the feed's solute list).
    int row(const char* name) { return feed()->fdSoluteIndex(name); }
    const std::string& cell(int r, int cellColumn) { return form.state.grid("TDBGridIons").at(r, cellColumn); }
    const std::string& field(const NamedControl& control) { return form.state.text(control); }
    bool visible(const std::string& name, int index = -1) { return form.state.at(name, index).visible; }
    bool visible(const ControlId& id) { return form.state.at(id).visible; }

    drev::test::RecordingHost host_;
    drev::test::ScriptedPrompts prompts;
    frmEntry form;
    std::shared_ptr<cDREVProject> project;

private:
    static inline std::shared_ptr<xml::Document> configuration_;
};

// Sum over the charged solutes of a water of (balanced) concentration / molar weight ×
// charge [meq/L]: 0 for a balanced water.
inline double chargeSum(cWater& water, bool balanced) {
    double sum = 0.0;
    for (const auto& s : *water.Impurities()) {
        const auto component = s->Component();
        if (component->Charge() == 0) continue;
        const double c = balanced ? s->Balance_Conc()->Value() : s->Concentration()->Value();
        sum += c / component->WM()->Value() * component->Charge();
    }
    return sum;
}

// A design of only the given ions (no trace floors, no boron), at 25 °C and pH 7.5.
inline drev::test::FeedDesign analysis(std::vector<drev::test::FeedIon> ions, double pH = 7.5) {
    drev::test::FeedDesign design;
    design.analysis = std::move(ions);
    design.pH = pH;
    return design;
}

}  // namespace drev::rules::form::testing
