// The two English report stylesheets shipped in the data folder: what they make of the
// result document's warnings, values and sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "drev/base/xml.h"
#include "drev/report/report.h"
#include "drev/runtime/flow_network.h"
#include "drev/test/temp_folder.h"
#include "drev/test/report_pages.h"
#include "hand_built.h"

namespace drev::report::testing {
namespace {

const char* const kStylesheets[] = {"DREVDetailedEN.xslt", "DREVOverviewEN.xslt"};

// The page a shipped stylesheet makes of a result document, parsed back.
xml::Document render(const xml::Document& results, const std::string& styleSheet) {
    // In a folder of the test's own: another test run at the same time writes its pages too.
    const drev::test::TempFolder folder("drev-stylesheet", "page");
    const std::filesystem::path file = folder.path() / (styleSheet + ".html");
    Report(DREV_DATA_DIR).CreateReport(results, file, "DREV v2.0", styleSheet);
    return xml::Document::parseFile(file);
}

// A result document of one pass with the given design warning entries (code, then
// attribute name and value pairs), everything else minimal.
xml::Document withWarnings(const std::vector<std::vector<std::string>>& warnings) {
    xml::Document document;
    xml::Node pass = drev::test::onePassResult(document, "Plant A");
    xml::Node summary = pass.appendElement("PassSummary");
    xml::Node flow = summary.appendElement("PermeateFlow");
    flow.setAttribute("Value", "NaN");
    flow.setAttribute("Units", "m3/h");
    pass.appendElement("StageSummary");
    xml::Node design = pass.appendElement("DesignWarnings");
    for (const std::vector<std::string>& w : warnings) {
        xml::Node warning = design.appendTextElement("Warning", w[0]);
        for (std::size_t k = 1; k + 1 < w.size(); k += 2) warning.setAttribute(w[k], w[k + 1]);
    }
    pass.appendElement("SolubilityWarnings").appendTextElement("Warning", "-None-");
    return document;
}

std::vector<std::string> listItems(const xml::Document& page) {
    std::vector<std::string> items;
    for (const xml::Node& li : page.selectNodes("//*[local-name()='li']")) items.push_back(li.text());
    return items;
}

struct Sentence {
    std::vector<std::string> warning;   // code, then P1 value, P2 value …
    const char* text;
};

TEST(EnglishStylesheets, OneSentencePerWarningCodeWithItsParameters) {
    const std::vector<Sentence> sentences = {
        {{"ZeroFlux"}, "At least one element produces no permeate (zero flux): review the number of elements and the feed pressure."},
        {{"ZeroFlux", "P1", "2"},
         "Stage 2 gives no real permeate: in at least one of its elements the feed pressure does not overcome the "
         "osmotic pressure (net driving pressure at or below zero), or the permeate is saltier than the feed. Raise "
         "the feed pressure, or lower the recovery or the number of elements."},
        {{"TempLow"}, "The feed temperature is at the lower limit of the operating range (0 °C, 32 °F)."},
        {{"TempHigh"}, "The feed temperature is 45 °C (113 °F) or higher: check the temperature limit of the elements."},
        {{"TempBeyondLimit"}, "The feed temperature lies outside the range the design program calculates and was limited to it."},
        {{"ElementRecoveryExceeded", "P1", "BW8-4000", "P2", "19.00", "P3", "%"},
         "The recovery of a BW8-4000 element exceeds the design guideline limit of 19.00 %."},
        {{"FeedFlowExceeded", "P1", "BW8-4000", "P2", "17.03", "P3", "m3/h"},
         "The feed flow of a BW8-4000 element exceeds the design guideline maximum of 17.03 m³/h."},
        {{"PermeateFlowExceeded", "P1", "BW8-4000", "P2", "9000", "P3", "gpd"},
         "The permeate flow of a BW8-4000 element exceeds the design guideline maximum of 9000 gpd."},
        {{"ConcentrateTooLow", "P1", "BW8-4000", "P2", "3.00", "P3", "gpm"},
         "The concentrate flow of a BW8-4000 element is below the design guideline minimum of 3.00 gpm."},
        {{"FeedPressureExceeded", "P1", "SW8-4000HR", "P2", "82.74", "P3", "bar"},
         "The feed pressure of a SW8-4000HR element exceeds its maximum of 82.74 bar."},
        {{"ElementObsolete", "P1", "BW8-3650"}, "The element BW8-3650 is no longer offered: choose a current product for a new plant."},
        {{"LangelierHigh"}, "The Langelier saturation index of the concentrate is positive: calcium carbonate may precipitate."},
        {{"StiffDavisHigh"}, "The Stiff & Davis stability index of the concentrate is positive: calcium carbonate may precipitate."},
        {{"SaturatedChem", "P1", "CaSO4"}, "The concentrate is supersaturated with CaSO4."},
        {{"AntiscalantsRequired"}, "Scale control is required: dose an antiscalant, lower the feed pH or reduce the recovery."},
        {{"NewCode", "P1", "a", "P2", "b"}, "NewCode | a | b"},   // a code this stylesheet does not know
    };
    std::vector<std::vector<std::string>> warnings;
    for (const Sentence& s : sentences) warnings.push_back(s.warning);
    const xml::Document results = withWarnings(warnings);
    for (const char* styleSheet : kStylesheets) {
        const std::vector<std::string> items = listItems(render(results, styleSheet));
        ASSERT_EQ(items.size(), sentences.size()) << styleSheet;
        for (std::size_t i = 0; i < sentences.size(); ++i) EXPECT_EQ(items[i], sentences[i].text) << styleSheet;
    }
}

TEST(EnglishStylesheets, NoneSaysTheDesignIsSoundAndWhetherScalingWasCalculated) {
    // A feed with an ion analysis has scaling calculations; a feed entered as a TDS only
    // has none, and then no scaling could be calculated.
    struct Case {
        bool ionAnalysis;
        const char* solubility;
    };
    const Case cases[] = {
        {true, "No scaling is expected in the concentrate."},
        {false, "Scaling was not calculated: the feed was entered as a TDS only, without an ion analysis."},
    };
    for (const Case& c : cases) {
        xml::Document results = withWarnings({{"-None-"}});
        if (c.ionAnalysis) results.root().appendElement("ScalingCalculations");
        for (const char* styleSheet : kStylesheets) {
            const xml::Document page = render(results, styleSheet);
            EXPECT_TRUE(listItems(page).empty()) << styleSheet;
            std::vector<std::string> notes;
            for (const xml::Node& p : page.selectNodes("//*[local-name()='p' and @class='ok']")) notes.push_back(p.text());
            EXPECT_EQ(notes, (std::vector<std::string>{"The design is within the design guidelines.", c.solubility}))
                << styleSheet;
        }
    }
}

TEST(EnglishStylesheets, WellFormedXhtmlWithItsOwnStyleAndNoScript) {
    const xml::Document results = withWarnings({{"ZeroFlux"}});
    for (const char* styleSheet : kStylesheets) {
        const xml::Document page = render(results, styleSheet);
        EXPECT_EQ(page.root().name(), "html");
        EXPECT_TRUE(page.selectSingleNode("/*[namespace-uri()='http://www.w3.org/1999/xhtml']")) << styleSheet;
        EXPECT_TRUE(page.selectSingleNode("//*[local-name()='style']")) << styleSheet;
        EXPECT_TRUE(page.selectNodes("//*[local-name()='script']").empty()) << styleSheet;
        EXPECT_TRUE(page.selectNodes("//@*[starts-with(name(), 'on')]").empty()) << styleSheet;   // no handlers
        // A value that is not a number reads "n/a", never "NaN".
        EXPECT_EQ(page.root().text().find("NaN"), std::string::npos) << styleSheet;
    }
}

TEST(EnglishStylesheets, ADocumentWithoutPassesStillGivesAPage) {
    xml::Document results;
    xml::Node root = results.setRoot("DREVresult");
    root.setAttribute("Name", "Empty");
    root.appendElement("CaseHeader").appendTextElement("ProjectName", "Empty");
    for (const char* styleSheet : kStylesheets) {
        const xml::Document page = render(results, styleSheet);
        EXPECT_TRUE(page.selectNodes("//*[local-name()='h2']").empty()) << styleSheet;
        EXPECT_NE(page.selectSingleNode("//*[local-name()='title']").text().find("Empty"), std::string::npos);
    }
}

TEST(EnglishStylesheets, TheDetailedReportShowsTheScalingCalculationsAndTheBalance) {
    auto project = handProject();
    xml::Document results;
    Report(DREV_DATA_DIR).GenResults(project, 1, "DREV v2.0", results);
    xml::Node balance = results.selectSingleNode("/DREVresult/ScalingCalculations").appendElement("Balance");
    balance.setAttribute("Chem", "Cl");
    balance.setAttribute("Amount", "19.98");
    const xml::Document page = render(results, "DREVDetailedEN.xslt");
    std::vector<std::string> headings;
    for (const xml::Node& h : page.selectNodes("//*[local-name()='h2']")) headings.push_back(h.text());
    EXPECT_EQ(headings, (std::vector<std::string>{"Pass 1", "Scaling calculations"}));
    const xml::Node note = page.selectSingleNode("//*[local-name()='p' and @class='note']");
    ASSERT_TRUE(note);
    EXPECT_EQ(note.text(), "The feed analysis was balanced by adding 19.98 mg/L of Cl.");
}

using drev::test::column;
using drev::test::hasText;
using drev::test::rowsLabelled;
using drev::test::summaryItem;

// ------------------------------------------------------------------ a feed without ions

TEST(EnglishStylesheets, AFeedEnteredAsTdsOnlyShowsNoCarbonDioxideAndSaysScalingWasNotCalculated) {
    for (const bool enterIons : {true, false}) {
        SCOPED_TRACE(enterIons ? "ion analysis" : "TDS only");
        auto project = handProject();
        handCase(*project).EnterIons(enterIons);
        xml::Document results;
        Report(DREV_DATA_DIR).GenResults(project, 1, "DREV v2.0", results);
        // A calculated water holds carbonic acid, from which the document writes a CO2 even
        // for a feed without ions (0.00 there).
        for (xml::Node node : results.selectNodes("//PassStreams/* | //ConcentrateImpurities | //PermeateImpurities"))
            node.setAttribute("CO2", enterIons ? "12.30" : "0.00");
        EXPECT_EQ(static_cast<bool>(results.selectSingleNode("/DREVresult/ScalingCalculations")), enterIons);

        for (const char* styleSheet : kStylesheets) {
            SCOPED_TRACE(styleSheet);
            const xml::Document page = render(results, styleSheet);
            const std::vector<std::string> streams = column(page, "CO2");
            ASSERT_EQ(streams.size(), 4U);   // raw feed, feed to first stage, concentrate, permeate
            for (const std::string& cell : streams) EXPECT_EQ(cell, enterIons ? "12.30" : "N/A");
            EXPECT_EQ(hasText(page, "Scaling was not calculated"), !enterIons);
        }
        const xml::Document detailed = render(results, "DREVDetailedEN.xslt");
        const auto rows = rowsLabelled(detailed, "Carbon dioxide, CO2");
        ASSERT_EQ(rows.size(), 2U);   // the stage analyses and the stream analyses
        for (const auto& row : rows)
            for (const std::string& cell : row) EXPECT_EQ(cell, enterIons ? "12.30" : "N/A");
        // The detailed report says why its scaling section is missing.
        EXPECT_EQ(hasText(detailed, "Scaling was not calculated: the feed was entered as a TDS only, without an ion analysis, "
                                    "so the pH, the carbon dioxide"),
                  !enterIons);
    }
}

// ------------------------------------------------------------------ units and labels

TEST(EnglishStylesheets, PressureDifferencesInPsiOrBarAndElementRecoveryInPercent) {
    struct Case {
        const char* pressureUnit;   // of every stream of the plant
        const char* differenceUnit;
    };
    for (const Case& c : {Case{"psig", "psi"}, Case{"bar", "bar"}}) {
        SCOPED_TRACE(c.pressureUnit);
        auto project = handProject();
        cSystemPass& pass = handPassOf(*project, 1);
        for (auto water : {pass.feed_stream(), pass.Concentrate_Stream()}) {
            water->OsmoticPressure()->Unit(c.pressureUnit);
            water->Pressure()->Unit(c.pressureUnit);
        }
        pass.Stages()->Item(1)->PressureVessels()->PV()->feed_stream()->Pressure()->Unit(c.pressureUnit);
        pass.feed_stream()->OsmoticPressure()->Value(18.24);
        pass.Concentrate_Stream()->OsmoticPressure()->Value(68.86);
        // Element 1 of the stage: 1.06 of 10.00 flows to the permeate.
        pass.Stages()->Item(1)->PressureVessels()->PV()->Elements()->Item(1)->permeate_stream()->Flow()->Value(1.06);
        xml::Document results;
        Report(DREV_DATA_DIR).GenResults(project, 1, "DREV v2.0", results);
        // The document keeps the gauge unit and the element's recovery as a ratio.
        EXPECT_EQ(at(results, "/DREVresult/Pass/PassSummary/OsmoticPressureFeed", "Units"), c.pressureUnit);
        EXPECT_EQ(at(results, "/DREVresult/Pass/MeanNetDrivingPressure", "Units"), c.pressureUnit);
        EXPECT_EQ(at(results, "/DREVresult/Pass/StageSummary/Stage/Element[1]", "Recovery"), "0.11");

        const xml::Document detailed = render(results, "DREVDetailedEN.xslt");
        EXPECT_EQ(summaryItem(detailed, "Osmotic pressure, feed"), (std::vector<std::string>{"18.24", c.differenceUnit}));
        EXPECT_EQ(summaryItem(detailed, "Osmotic pressure, concentrate"),
                  (std::vector<std::string>{"68.86", c.differenceUnit}));
        EXPECT_EQ(summaryItem(detailed, "Osmotic pressure, average"), (std::vector<std::string>{"43.55", c.differenceUnit}));
        // The net driving pressure: a figure of the detailed report, an item of the overview.
        const std::string pressure = at(results, "/DREVresult/Pass/MeanNetDrivingPressure", "Value");
        EXPECT_TRUE(hasText(detailed, "Mean net driving pressure " + pressure + " " + c.differenceUnit + " "));
        EXPECT_EQ(summaryItem(render(results, "DREVOverviewEN.xslt"), "Mean net driving pressure"),
                  (std::vector<std::string>{pressure, c.differenceUnit}));
        // Feed pressures stay gauge pressures.
        EXPECT_EQ(summaryItem(detailed, "Feed pressure").at(1), c.pressureUnit);

        // Element recovery in percent, from the row's flows: 1.06 / 10.00 = 10.60 %, the
        // unit of the recovery limit of the design guidelines.
        const std::vector<std::string> recoveries = column(detailed, "Recovery(%)");   // the heading "Recovery", a line break, "(%)"
        ASSERT_EQ(recoveries.size(), 6U);
        EXPECT_EQ(recoveries[0], "10.60");
        EXPECT_EQ(recoveries[1], "10.00");
    }
}

TEST(EnglishStylesheets, ADoseShowsItsChemicalAndUnitWheneverItIsShown) {
    struct Case {
        const char* chemical;   // Dosing_Chem.RName
        double dose;
        const char* unit;       // AcidAdded.Unit; none in a case copied without its dose
        std::vector<std::string> shown;   // label, value, unit
    };
    const std::vector<Case> cases = {
        {"H2SO4", 145.23, "", {"Chemical dose (H2SO4)", "145.23", "mg/L"}},
        {"H2SO4", 145.23, "mg/l", {"Chemical dose (H2SO4)", "145.23", "mg/L"}},
        {"", 3, "mg/l", {"Chemical dose (chemical not named)", "3.00", "mg/L"}},
        {"", 0, "", {"Chemical dose", "none", ""}},
        // A chemical chosen but not dosed (no pH adjustment): nothing is dosed.
        {"H2SO4", 0, "mg/l", {"Chemical dose", "none", ""}},
    };
    for (const Case& c : cases) {
        auto project = handProject();
        cDREVProjItem& item = handCase(*project);
        item.Dosing_Chem()->RName(c.chemical);
        item.AcidAdded()->Value(c.dose);
        item.AcidAdded()->Unit(c.unit);
        xml::Document results;
        Report(DREV_DATA_DIR).GenResults(project, 1, "DREV v2.0", results);
        EXPECT_EQ(at(results, "/DREVresult/Pass/PassSummary/ChemDose", "Units"), c.unit);
        for (const char* styleSheet : kStylesheets) {
            const xml::Document page = render(results, styleSheet);
            std::vector<std::string> shown = summaryItem(page, c.shown[0]);
            shown.insert(shown.begin(), c.shown[0]);
            EXPECT_EQ(shown, c.shown) << styleSheet << ", \"" << c.chemical << "\" " << c.dose << " \"" << c.unit << "\"";
        }
    }
}

TEST(EnglishStylesheets, TheFreshFeedOfARecycleIsNamedAndTheRawFeedsBoronExplained) {
    auto project = handProject({{{2, 6}}, {{1, 6}}});
    cSystemPass& pass = handPassOf(*project, 1);
    pass.RecircOption(2);   // part of pass 2's concentrate back to the feed: the pass has a recycle
    pass.SideStream(5);
    runtime::BuildFlowNetwork(project->Proj_Cases()->Item(1));
    // The raw feed's boron as entered, all boric acid; the feed to the first stage split at
    // its pH.
    setSolute(*handCase(*project).WaterFed(), "H3BO3", 27.5);
    setSolute(*pass.Stages()->Item(1)->feed_stream(), "H3BO3", 23.8);
    setSolute(*pass.Stages()->Item(1)->feed_stream(), "H2BO3", 3.67);
    xml::Document results;
    Report(DREV_DATA_DIR).GenResults(project, 1, "DREV v2.0", results);
    ASSERT_TRUE(results.selectSingleNode("/DREVresult/Pass/PassStreams/InitialAdjustedFeed"));
    const char* note = "The raw feed's boron is shown as entered, all as boric acid (H3BO3)";
    for (const char* styleSheet : kStylesheets) {
        const xml::Document page = render(results, styleSheet);
        EXPECT_EQ(rowsLabelled(page, "Fresh feed, before the recycle joins").size(), 0U);   // a stream cell, not a heading
        EXPECT_TRUE(hasText(page, "Fresh feed, before the recycle joins")) << styleSheet;
    }
    EXPECT_TRUE(hasText(render(results, "DREVDetailedEN.xslt"), note));

    // The stream analyses head each column by the stream's number and name; the fresh
    // feed has no number, and its column its name alone.
    const xml::Document detailed = render(results, "DREVDetailedEN.xslt");
    std::vector<std::string> heads;
    for (const xml::Node& th : detailed.selectNodes("//*[local-name()='table'][contains(@class, 'analysis')]"
                                                    "/*[local-name()='thead']//*[local-name()='th']"))
        heads.push_back(drev::test::squeezed(th.text()));
    EXPECT_NE(std::find(heads.begin(), heads.end(), "No. 3Feed to first stage"), heads.end()) << ::testing::PrintToString(heads);
    EXPECT_NE(std::find(heads.begin(), heads.end(), "Fresh feed, before the recycle joins"), heads.end())
        << ::testing::PrintToString(heads);
    for (const std::string& head : heads)
        if (head.rfind("No.", 0) == 0)
            EXPECT_TRUE(head.size() > 4 && std::isalnum(static_cast<unsigned char>(head[4])))
                << "a column headed \"" << head << "\" without its number";

    // A raw feed that holds borate itself needs no note.
    setSolute(*handCase(*project).WaterFed(), "H2BO3", 2.1);
    xml::Document split;
    Report(DREV_DATA_DIR).GenResults(project, 1, "DREV v2.0", split);
    EXPECT_FALSE(hasText(render(split, "DREVDetailedEN.xslt"), note));
}

}  // namespace
}  // namespace drev::report::testing

namespace drev::report::testing {
namespace {

// Every report stylesheet of the data folder (each report language's) prints no text
// smaller than 7.5 pt, on screen or on paper.
TEST(ReportStylesheets, NoTextSmallerThanSevenAndAHalfPoints) {
    constexpr double kSmallestPoints = 7.5;
    int sheets = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DREV_DATA_DIR)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".xslt" || name.rfind("DREV", 0) != 0) continue;
        ++sheets;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string css = text.str();
        static const std::regex size(R"(font-size:\s*([0-9.]+)\s*(pt|px))");
        int sizes = 0;
        for (auto m = std::sregex_iterator(css.begin(), css.end(), size); m != std::sregex_iterator(); ++m, ++sizes) {
            // 96 pixels to the inch, 72 points: a pixel is 0.75 pt.
            const double points = std::stod((*m)[1]) * ((*m)[2] == "px" ? 0.75 : 1.0);
            EXPECT_GE(points, kSmallestPoints) << name << ": " << m->str();
        }
        EXPECT_GT(sizes, 0) << name;
    }
    EXPECT_GE(sheets, 2) << "the detailed and the overview stylesheet of at least one language";
}

}  // namespace
}  // namespace drev::report::testing
