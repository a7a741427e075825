// The two English report stylesheets shipped in the data folder: what they make of the
// result document's warnings, values and sections.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drev/base/xml.h"
#include "drev/report/report.h"
#include "hand_built.h"

namespace drev::report::testing {
namespace {

const char* const kStylesheets[] = {"DREVDetailedEN.xslt", "DREVOverviewEN.xslt"};

// The page a shipped stylesheet makes of a result document, parsed back.
xml::Document render(const xml::Document& results, const std::string& styleSheet) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("drev_stylesheet_test_" + styleSheet + ".html");
    Report(DREV_DATA_DIR).CreateReport(results, file, "DREV v2.0", styleSheet);
    xml::Document page = xml::Document::parseFile(file);
    std::filesystem::remove(file);
    return page;
}

// A result document of one pass with the given design warning entries (code, then
// attribute name and value pairs), everything else minimal.
xml::Document withWarnings(const std::vector<std::vector<std::string>>& warnings) {
    xml::Document document;
    xml::Node root = document.setRoot("DREVresult");
    root.setAttribute("Name", "Plant A");
    xml::Node header = root.appendElement("CaseHeader");
    for (const char* name : {"DREVVersion", "ProjectName", "AnalysisBy", "Company", "Case", "AnalysisDate", "ProjectInformation"})
        header.appendTextElement(name, name);
    xml::Node pass = root.appendElement("Pass");
    pass.setAttribute("Name", "1");
    pass.setAttribute("FirstPass", "1");
    pass.setAttribute("LastPass", "1");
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

TEST(EnglishStylesheets, NoneSaysTheDesignIsSound) {
    const xml::Document results = withWarnings({{"-None-"}});
    for (const char* styleSheet : kStylesheets) {
        const xml::Document page = render(results, styleSheet);
        EXPECT_TRUE(listItems(page).empty()) << styleSheet;
        std::vector<std::string> notes;
        for (const xml::Node& p : page.selectNodes("//*[local-name()='p' and @class='ok']")) notes.push_back(p.text());
        EXPECT_EQ(notes, (std::vector<std::string>{"The design is within the design guidelines.",
                                                   "No scaling is expected in the concentrate."}))
            << styleSheet;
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

}  // namespace
}  // namespace drev::report::testing
