// One carbon dioxide per water: the sample's brackish well water dosed with sulfuric acid
// on the "Scaling" tab and calculated from the entry form. The CO2 of the raw feed, of the
// adjusted feed and of the pass concentrate is the same in the scaling grid, in the result
// document (its scaling calculations and its stream elements) and in both HTML reports;
// and the acid turns bicarbonate into carbon dioxide as a hand count says.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "drev/base/xml.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/rules/scaling/scaling_tab.h"
#include "drev/report/report.h"
#include "drev/test/report_pages.h"
#include "case_tab_test_support.h"
#include "run_calculation_test_support.h"

namespace drev::rules::testing {
namespace {

using drev::test::cellOf;
using drev::test::rowsLabelled;

double number(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    EXPECT_TRUE(!text.empty() && end && *end == '\0') << "not a number: \"" << text << "\"";
    return value;
}

// Molar masses of the hand count, g/mol.
constexpr double kSulfuricAcid = 98.079;   // H2SO4, two protons per mole
constexpr double kBicarbonate = 61.017;    // HCO3
constexpr double kCarbonDioxide = 44.01;   // CO2
constexpr double kCarbonate = 60.009;      // CO3

class CarbonDioxide : public CalculationFormTest {};

TEST_F(CarbonDioxide, OneValuePerWaterInTheTabTheResultDocumentAndBothReports) {
    auto project = openProject((fs::path(DREV_SOURCE_DIR) / "data" / "samples" / "brackish_one_pass.drev").string());
    ASSERT_TRUE(project);
    load(project);
    prompts.messages.clear();

    // The "Scaling" tab: sulfuric acid to pH 6.5, GO.
    state().userSetValue(form::ControlId{"SSTab1"}, form::TabScaling);
    state().userSetValue(form::scaling_tab::AdjustedPHOption, 1);
    const std::vector<std::string> chemicals = items(form::scaling_tab::ScalingChemical);
    const auto acid = std::find(chemicals.begin(), chemicals.end(), "H2SO4");
    ASSERT_NE(acid, chemicals.end());
    state().userSelected(form::scaling_tab::ScalingChemical, static_cast<int>(acid - chemicals.begin()));
    state().userTyped(form::scaling_tab::AdjustedPH, "6.5");
    state().userClicked(form::scaling_tab::DoseToPHButton);
    ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;

    const auto& grid = state().grid(form::kScalingGrid);
    constexpr int kHCO3 = 6, kCO2 = 7, kCO3 = 8;           // rows of the grid
    constexpr int kFeed = 2, kAdjusted = 3;   // its columns
    auto cell = [&](int row, int col) { return number(grid.at(row, col)); };
    cDREVProjItem& item = *project->Proj_Cases()->Item(1);
    const double dose = item.AcidAdded()->Value();   // mg/L of H2SO4

    // Hand count: each mole of H2SO4 gives two protons; a proton turns one mole of CO3
    // into HCO3 (CO3-- + H+ -> HCO3-) and one mole of HCO3 into CO2 (HCO3- + H+ -> CO2 +
    // H2O). The feed's carbonate at pH 7.6 (1.44 mg/L, 0.024 mmol/L) is gone at pH 6.5, so
    // for the dose D in mg/L and the carbonate lost c in mmol/L:
    //   CO2 gained  = (2 D / 98.079 - c) × 44.01     mg/L
    //   HCO3 lost   = (2 D / 98.079 - 2 c) × 61.017  mg/L
    // 67.93 mg/L of H2SO4 are 1.385 mmol/L of protons: 0.024 of them turn the carbonate into
    // bicarbonate, 1.361 turn bicarbonate into 59.9 mg/L of CO2, and the bicarbonate loses
    // 1.337 mmol/L, 81.6 mg/L. The tab re-speciates the carbonate at the new pH with formula
    // weights of 61, 44 and 60, so the count holds to 1 %.
    const double protons = 2 * dose / kSulfuricAcid;   // mmol/L
    const double carbonateLost = (cell(kCO3, kFeed) - cell(kCO3, kAdjusted)) / kCarbonate;
    const double bicarbonateLost = cell(kHCO3, kFeed) - cell(kHCO3, kAdjusted);
    const double carbonDioxideGained = cell(kCO2, kAdjusted) - cell(kCO2, kFeed);
    std::printf("dose %.2f mg/L H2SO4: HCO3 %.2f -> %.2f, CO2 %.2f -> %.2f, CO3 %.2f -> %.2f mg/L\n", dose,
                cell(kHCO3, kFeed), cell(kHCO3, kAdjusted), cell(kCO2, kFeed), cell(kCO2, kAdjusted),
                cell(kCO3, kFeed), cell(kCO3, kAdjusted));
    EXPECT_GT(dose, 50);
    EXPECT_GT(carbonateLost, 0.02);
    const double bicarbonateByHand = (protons - 2 * carbonateLost) * kBicarbonate;
    const double carbonDioxideByHand = (protons - carbonateLost) * kCarbonDioxide;
    EXPECT_NEAR(bicarbonateLost, bicarbonateByHand, 0.01 * bicarbonateByHand);
    EXPECT_NEAR(carbonDioxideGained, carbonDioxideByHand, 0.01 * carbonDioxideByHand);
    // Carbon is kept: the CO2 gained is the bicarbonate and the carbonate lost.
    EXPECT_NEAR(carbonDioxideGained, (bicarbonateLost / kBicarbonate + carbonateLost) * kCarbonDioxide,
                0.01 * carbonDioxideGained);

    // Calculated with the adjusted feed, from the configuration tab's Calculation > Run.
    state().userSetValue(form::ControlId{"SSTab1"}, form::TabConfiguration);
    state().userClicked(form::ControlId{"mnuCalRun"});
    ASSERT_TRUE(form->CalcDone) << (prompts.messages.empty() ? "" : prompts.messages.back().text);

    xml::Document results;
    report::Report(integration::dataFolder()).GenResults(project, 1, "DREV v2.0", results);
    const std::string base = item.ResultFileName();
    const xml::Document detailed = xml::Document::parseFile(base + ".html");
    const xml::Document overview = xml::Document::parseFile(base + "Overview.html");

    // Every CO2 of one water, in mg/L; each number is rounded to two decimals, the grid's
    // from the water's equilibrium CO2, the streams' from its dissolved carbonic acid.
    constexpr double kRounding = 0.011;
    struct Water {
        const char* name;
        int gridColumn;                 // 0: not in the grid (the engine's concentrate)
        const char* scaling;            // element of ScalingCalculations
        const char* stream;             // element of the first pass's PassStreams
        const char* streamName;         // its name in the reports
        const char* scalingColumn;      // its column in the detailed report's scaling table
    };
    const Water waters[] = {
        {"raw feed", kFeed, "Feed", "RawFeed", "Raw feed", "Raw feed"},
        {"adjusted feed", kAdjusted, "AdjustedFeed", "AdjustedFeed", "Feed to first stage", "Adjusted feed"},
        {"pass concentrate", 0, "Concentrate", "Concentrate", "Pass concentrate", "Concentrate"},
    };
    const auto scalingRows = rowsLabelled(detailed, "CO2 (mg/L)");
    ASSERT_EQ(scalingRows.size(), 1U);
    const auto analysisRows = rowsLabelled(detailed, "Carbon dioxide, CO2");
    ASSERT_EQ(analysisRows.size(), 2U);   // stage analyses, stream analyses
    for (std::size_t w = 0; w < std::size(waters); ++w) {
        const Water& water = waters[w];
        SCOPED_TRACE(water.name);
        const double scaling = number(results.selectSingleNode(std::string("/DREVresult/ScalingCalculations/") + water.scaling)
                                          .attribute("CO2"));
        const xml::Node stream = results.selectSingleNode(std::string("/DREVresult/Pass/PassStreams/") + water.stream);
        const double inStream = number(stream.attribute("CO2"));
        EXPECT_NEAR(inStream, scaling, kRounding) << "stream " << inStream << ", scaling calculations " << scaling;
        // The tab's adjusted feed is the dosed water before the calculation balances its
        // charge with the balance chemical's ions (20.94 mg/L of chloride here): the higher
        // ionic strength lowers pK1 by 0.001 and the CO2 at the same pH and bicarbonate by
        // 0.3 % (67.27 mg/L in the tab, 67.08 calculated). The raw feed is balanced in both.
        if (water.gridColumn == kFeed) {
            EXPECT_NEAR(cell(kCO2, water.gridColumn), scaling, kRounding);
        }
        if (water.gridColumn == kAdjusted) {
            EXPECT_NEAR(cell(kCO2, water.gridColumn), scaling, 0.005 * scaling);
        }
        // The reports show the document's numbers: the stream tables of both, the stream
        // analyses and the scaling calculations of the detailed report.
        for (const xml::Document* page : {&detailed, &overview})
            EXPECT_EQ(cellOf(*page, "Stream", water.streamName, "CO2"), stream.attribute("CO2"));
        EXPECT_EQ(analysisRows[1].at(w), stream.attribute("CO2"));   // columns: streams 1, 3, 5, 7
        EXPECT_EQ(scalingRows[0].at(w), results.selectSingleNode(std::string("/DREVresult/ScalingCalculations/") +
                                                                 water.scaling)
                                              .attribute("CO2"));
    }
    // The carbonic acid is shown once, as carbon dioxide: no row of its own.
    EXPECT_TRUE(rowsLabelled(detailed, "Carbonic acid, H2CO3").empty());
}

// A project file stores each feed's solutes, its dissolved carbonic acid among them. The
// samples and the template store none (0); a project saved after its feed was speciated
// stores it as CO2 (the component's molar mass, 44.0095 g/mol); a file of another program
// or an older version may hold it as carbonic acid (62.03 g/mol, 41 % more). The
// calculation speciates the feed's carbonate again from its pH and bicarbonate before
// anything reads it, so each reads as the same CO2.
TEST_F(CarbonDioxide, AStoredCarbonicAcidOfEitherConventionReadsAsTheSameCO2) {
    const fs::path sample = fs::path(DREV_SOURCE_DIR) / "data" / "samples" / "brackish_one_pass.drev";
    struct Stored {
        const char* convention;
        double mgL;   // the feed's stored H2CO3
    };
    const Stored stored[] = {{"none, as the samples", 0.0}, {"as CO2", 7.60}, {"as carbonic acid", 7.60 * 62.03 / 44.0095}};
    std::vector<std::string> rawFeed, concentrate;
    for (const Stored& s : stored) {
        SCOPED_TRACE(s.convention);
        auto original = openProject(sample.string());
        ASSERT_TRUE(original);
        auto feed = original->Proj_Cases()->Item(1)->WaterFeeds()->Item(1);
        feed->Impurities()->Item(feed->fdSoluteIndex("H2CO3"))->Concentration()->Value(s.mgL);
        const std::string file = (projects() / "stored.drev").string();
        ASSERT_TRUE(storage::cDREVMain().SaveProject(original, file));
        auto project = openProject(file);
        ASSERT_TRUE(project);
        auto reread = project->Proj_Cases()->Item(1)->WaterFeeds()->Item(1);
        EXPECT_DOUBLE_EQ(reread->Impurities()->Item(reread->fdSoluteIndex("H2CO3"))->Concentration()->Value(), s.mgL);

        form = std::make_unique<frmEntry>();
        load(project);
        prompts.messages.clear();
        state().userClicked(form::configuration_tab::CalculateWithRawFeed);   // the raw feed
        ASSERT_TRUE(form->CalcDone) << (prompts.messages.empty() ? "" : prompts.messages.back().text);
        xml::Document results;
        report::Report(integration::dataFolder()).GenResults(project, 1, "DREV v2.0", results);
        rawFeed.push_back(results.selectSingleNode("/DREVresult/Pass/PassStreams/RawFeed").attribute("CO2"));
        concentrate.push_back(results.selectSingleNode("/DREVresult/Pass/PassStreams/Concentrate").attribute("CO2"));
        EXPECT_EQ(rawFeed.back(), results.selectSingleNode("/DREVresult/ScalingCalculations/Feed").attribute("CO2"));
    }
    EXPECT_EQ(rawFeed, std::vector<std::string>(3, "7.60"));   // the feed at pH 7.6 with 280 mg/L of HCO3
    EXPECT_EQ(concentrate, std::vector<std::string>(3, concentrate.front()));
}

}  // namespace
}  // namespace drev::rules::testing
