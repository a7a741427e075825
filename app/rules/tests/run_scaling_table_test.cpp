// The scaling calculations of a report describe the waters the run calculated: the sample's
// brackish well water without chemicals, calculated with Calculation > Run from the "Feed"
// tab (the raw feed) and from the "Scaling" tab (the adjusted feed, which without chemicals
// is the raw feed with the ions that balance its charge). The adjusted feed of both runs
// is the same water, and it is the water the stream tables show entering the first stage.
#include <string>

#include "drev/base/xml.h"
#include "drev/report/report.h"
#include "case_tab_test_support.h"
#include "run_calculation_test_support.h"

namespace drev::rules::testing {
namespace {

class ScalingTable : public CalculationFormTest {
protected:
    // The sample opened and calculated with Calculation > Run from the tab given; the
    // result document of the run.
    xml::Document calculateFrom(form::EntryTab tab) {
        auto project = openProject((fs::path(DREV_SOURCE_DIR) / "data" / "samples" / "brackish_one_pass.drev").string());
        EXPECT_TRUE(project);
        if (!project) return {};
        form = std::make_unique<frmEntry>();
        load(project);
        prompts.messages.clear();
        state().userSetValue(form::ControlId{"SSTab1"}, tab);
        state().userClicked(form::ControlId{"mnuCalRun"});
        EXPECT_TRUE(form->CalcDone) << (prompts.messages.empty() ? "" : prompts.messages.back().text);
        xml::Document results;
        report::Report(integration::dataFolder()).GenResults(project, 1, "DREV v2.0", results);
        return results;
    }
    static std::string scaling(const xml::Document& results, const char* water, const char* attribute) {
        return results.selectSingleNode(std::string("/DREVresult/ScalingCalculations/") + water).attribute(attribute);
    }
    static std::string stream(const xml::Document& results, const char* name, const char* attribute) {
        return results.selectSingleNode(std::string("/DREVresult/Pass/PassStreams/") + name).attribute(attribute);
    }
};

TEST_F(ScalingTable, TheAdjustedFeedIsTheWaterTheRunCalculatedWhicheverTabStartedIt) {
    const xml::Document fromFeed = calculateFrom(form::TabFeed);
    const xml::Document fromScaling = calculateFrom(form::TabScaling);
    ASSERT_FALSE(::testing::Test::HasFailure());

    for (const xml::Document* results : {&fromFeed, &fromScaling}) {
        SCOPED_TRACE(results == &fromFeed ? "from the Feed tab" : "from the Scaling tab");
        // The feed's cations exceed its anions: the balance adds chloride (the Balance
        // element), so the adjusted feed holds more dissolved solids than the raw feed, the
        // TDS the stream tables give the feed to the first stage.
        ASSERT_TRUE(results->selectSingleNode("/DREVresult/ScalingCalculations/Balance"));
        EXPECT_EQ(scaling(*results, "AdjustedFeed", "TDS"), stream(*results, "AdjustedFeed", "TDS"));
        EXPECT_GT(std::stod(scaling(*results, "AdjustedFeed", "TDS")), std::stod(scaling(*results, "Feed", "TDS")) + 10);
        EXPECT_EQ(scaling(*results, "Feed", "TDS"), stream(*results, "RawFeed", "TDS"));
    }
    // Both runs calculate the same adjusted feed: its dissolved solids, ionic strength,
    // indices and saturations are the same in both reports (two decimals each).
    for (const char* attribute : {"TDS", "IonStrength", "LSI", "StiffDavis", "CaSO4", "BaSO4", "SrSO4", "CaF2", "SiO2"})
        EXPECT_EQ(scaling(fromFeed, "AdjustedFeed", attribute), scaling(fromScaling, "AdjustedFeed", attribute))
            << attribute;
}

}  // namespace
}  // namespace drev::rules::testing
