// The result document of cases calculated on the shipped reference data through the
// data model, the runtime bridge and the real engine: one pass, two passes with permeate
// blending, and a stage recycle. The document's numbers are checked against the model
// they come from and against the balances of the plant, within the rounding of their
// two decimals; both English stylesheets must turn each document into XHTML.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "drev/base/xml.h"
#include "drev/report/report.h"
#include "drev/report/result_values.h"
#include "drev/rules/water_chemistry/feed_scaling.h"
#include "drev/test/temp_folder.h"
#include "report_cases.h"

namespace drev::report::testing {
namespace {

// Half a unit of the last of two decimals, for each rounded number added up.
constexpr double Rounding = 0.005;

double number(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    EXPECT_TRUE(end && *end == '\0' && !text.empty()) << "not a number: \"" << text << "\"";
    return value;
}

double numberAt(const xml::Document& document, const std::string& path, const std::string& attribute) {
    const xml::Node node = document.selectSingleNode(path);
    EXPECT_TRUE(node) << path;
    return node ? number(node.attribute(attribute)) : 0.0;
}

struct CalculatedCase {
    std::shared_ptr<cDREVProject> project;
    xml::Document document;
};

// A case built, calculated once per test program, given the warnings the design checks
// would add, and its result document.
CalculatedCase calculated(void (*configure)(cDREVProject&, const CaseDesign&), bool secondPass) {
    RecordingHost seen;
    storage::state().Host = &seen;
    CaseDesign design = sampleDesign(usGpmPsig);
    CalculatedCase c;
    c.project = buildProject(design);
    auto item = c.project->Proj_Cases()->Item(1);
    item->Balance_Chem()->Descs()->Add("Na");
    item->Balance_Chem()->Descs()->Add("Cl");
    if (secondPass) addPass(*c.project, design, sampleSecondPass());
    if (configure) configure(*c.project, design);
    calculateAndComplete(c.project, seen);
    auto first = item->System()->Passes()->Item(1);
    first->DesignInfo()->Add("ZeroFlux");
    first->DesignInfo()->Add("FeedFlowExceeded|BW8-4000LE|75.00|gpm");
    Report(shippedStyleSheets()).GenResults(c.project, 1, "DREV v2.0 ConfigDB 2.0.0", c.document);
    storage::state().Host = nullptr;
    return c;
}

class CalculatedCases : public IntegrationTest {
protected:
    static const CalculatedCase& onePass() {
        static const CalculatedCase c = calculated(nullptr, false);
        return c;
    }
    static const CalculatedCase& twoPassesBlending() {
        static const CalculatedCase c = calculated([](cDREVProject& p, const CaseDesign&) { addPermeateBlending(p, 10); },
                                                   true);
        return c;
    }
    static const CalculatedCase& stageRecycle() {
        static const CalculatedCase c =
            calculated([](cDREVProject& p, const CaseDesign&) { addStageRecycle(p, 1, 2, 20); }, false);
        return c;
    }
};

// Checks that hold for every pass of every calculated case: the summary against the
// model, the flow balance of the pass's streams and stages, the element rows against
// their stage, the mean net driving pressure and the energy figures.
void expectSoundPass(const CalculatedCase& c, int p) {
    SCOPED_TRACE("pass " + std::to_string(p));
    const xml::Document& d = c.document;
    cDREVProjItem& item = *c.project->Proj_Cases()->Item(1);
    cSystemPass& pass = *item.System()->Passes()->Item(p);
    const std::string P = "/DREVresult/Pass[" + std::to_string(p) + "]";

    // The model the document comes from balances over the pass: within the recycle loop's
    // 1 % with a stage recycle, else to the rounding of the result document; the total
    // carbonate not (the completed case's product streams are in equilibrium with the air
    // again).
    const bool recycle = pass.StageRecirc();
    test::conservation::expectBalance(*pass.feed_stream(), *pass.permeate_stream(), *pass.Concentrate_Stream(),
                                      "pass " + std::to_string(p),
                                      recycle ? test::conservation::RecycleLoop : test::conservation::ThroughDocument,
                                      test::conservation::Carbonate::ReEquilibrated);

    // Recovery: the model's quotient, as the document writes it.
    const double recovery = pass.permeate_stream()->Flow()->Value() / pass.feed_stream()->Flow()->Value() * 100;
    EXPECT_EQ(d.selectSingleNode(P + "/PassSummary/Recovery").attribute("Value"), FormatValue(recovery));
    EXPECT_EQ(d.selectSingleNode(P + "/PassSummary/PermeateFlow").attribute("Units"), "gpm");

    // The stages' permeates make the pass permeate; each stage is its vessels times one.
    const double passPermeate = numberAt(d, P + "/PassSummary/PermeateFlow", "Value");
    double stagePermeates = 0;
    const std::vector<xml::Node> stages = d.selectNodes(P + "/StageSummary/Stage");
    for (const xml::Node& stage : stages) {
        const double permeate = number(stage.firstChildElement("PermFlow").attribute("Value"));
        stagePermeates += permeate;
        double elements = 0;
        for (const xml::Node& row : stage.selectNodes("Element")) elements += number(row.attribute("PermeateFlow"));
        const double vessels = number(stage.attribute("NumberPV"));
        EXPECT_NEAR(vessels * elements, permeate, vessels * Rounding * 7) << "stage " << stage.attribute("Name");
    }
    EXPECT_NEAR(stagePermeates, passPermeate, Rounding * (stages.size() + 1));

    // Mean net driving pressure from the model's stages, weighted by their elements.
    double weighted = 0, elements = 0;
    for (const auto& stage : *pass.Stages()) {
        auto vessel = stage->PressureVessels()->PV();
        const double count = stage->Num_PVs() * vessel->Num_Elements();
        weighted += count * (stage->Concentrate_Stream()->Pressure()->Value() + vessel->feed_stream()->Pressure()->Value() -
                             vessel->feed_stream()->OsmoticPressure()->Value() -
                             stage->Concentrate_Stream()->OsmoticPressure()->Value()) / 2;
        elements += count;
    }
    EXPECT_EQ(d.selectSingleNode(P + "/MeanNetDrivingPressure").attribute("Value"), FormatValue(weighted / elements));
    EXPECT_GT(weighted / elements, 0);

    // Specific energy in kWh/kgal: kW / gpm / 0.06 (the product of a blending system's last
    // pass is the blended system product).
    const double power = numberAt(d, P + "/PassPower", "Value");
    const bool blendedProduct = item.System()->BlendPermeate() && p == item.System()->Passes()->Count();
    const double product = blendedProduct ? item.System()->permeate_stream()->Flow()->Value()
                                          : pass.permeate_stream()->Flow()->Value();
    EXPECT_GT(power, 0);
    EXPECT_NEAR(numberAt(d, P + "/SpecificEnergy", "Value"), power / product / 0.06, Rounding + Rounding / product / 0.06);
    EXPECT_EQ(d.selectSingleNode(P + "/SpecificEnergy").attribute("Units"), "kWh/kgal");

    // Boron of the permeate from the model's two borate species, each by the molar mass
    // of its component.
    auto permeate = pass.permeate_stream();
    double boron = 0;
    for (const auto& solute : *permeate->Impurities()) {
        const std::string& name = solute->Component()->Short_Name();
        if (name == "H3BO3" || name == "H2BO3")
            boron += solute->Concentration()->Value() / solute->Component()->WM()->Value();
    }
    EXPECT_EQ(d.selectSingleNode(P + "/PassStreams/Permeate").attribute("Boron"), FormatValue(10.81 * boron));
    EXPECT_GT(10.81 * boron, 0.01);
}

TEST_F(CalculatedCases, OnePass) {
    const CalculatedCase& c = onePass();
    const xml::Document& d = c.document;
    const xml::Node pass = d.selectSingleNode("/DREVresult/Pass");
    EXPECT_EQ(pass.attribute("FirstPass"), "1");
    EXPECT_EQ(pass.attribute("LastPass"), "1");
    EXPECT_FALSE(pass.hasAttribute("MultiPass"));
    EXPECT_EQ(streamList(d, 1), (std::vector<std::string>{"RawFeed 1", "AdjustedFeed 3", "Concentrate 5", "Permeate 7"}));
    expectSoundPass(c, 1);

    // The raw feed leaves as permeate and concentrate.
    const std::string S = "/DREVresult/Pass/PassStreams/";
    EXPECT_NEAR(numberAt(d, S + "RawFeed", "Flow"), numberAt(d, S + "Permeate", "Flow") + numberAt(d, S + "Concentrate", "Flow"),
                3 * Rounding);

    // The design warnings as codes with their parameters.
    const std::vector<xml::Node> warnings = d.selectNodes("/DREVresult/Pass/DesignWarnings/Warning");
    ASSERT_EQ(warnings.size(), 2U);
    EXPECT_EQ(warnings[0].text(), "ZeroFlux");
    EXPECT_EQ(warnings[1].text(), "FeedFlowExceeded");
    EXPECT_EQ(warnings[1].attribute("P1"), "BW8-4000LE");
    EXPECT_EQ(warnings[1].attribute("P2"), "75.00");
    EXPECT_EQ(warnings[1].attribute("P3"), "gpm");
    // The calculated concentrate holds calcium carbonate above saturation (LSI > 0).
    EXPECT_EQ(d.selectSingleNode("/DREVresult/Pass/SolubilityWarnings/Warning").text(), "LangelierHigh");
    EXPECT_GT(numberAt(d, "/DREVresult/ScalingCalculations/Concentrate", "LSI"), 0);
    EXPECT_TRUE(d.selectSingleNode("/DREVresult/ScalingCalculations/Balance"));
}

TEST_F(CalculatedCases, TwoPassesWithPermeateBlending) {
    const CalculatedCase& c = twoPassesBlending();
    const xml::Document& d = c.document;
    EXPECT_EQ(d.selectNodes("/DREVresult/Pass[@MultiPass='1']").size(), 2U);
    EXPECT_EQ(d.selectSingleNode("/DREVresult/Pass[@FirstPass='1']").attribute("Name"), "1");
    EXPECT_EQ(d.selectSingleNode("/DREVresult/Pass[@SecondPass='1' and @LastPass='1']").attribute("Name"), "2");
    EXPECT_EQ(streamList(d, 1), (std::vector<std::string>{"RawFeed 1", "AdjustedFeed 3", "Concentrate 5", "Permeate 7"}));
    EXPECT_EQ(streamList(d, 2), (std::vector<std::string>{"RawFeed 1A", "Stream2A 2A", "AdjustedFeed 3A", "Concentrate 5A",
                                                          "Permeate 7A", "StreamB B", "Stream8A 8A"}));
    expectSoundPass(c, 1);
    expectSoundPass(c, 2);

    // The first pass's permeate is split into the second pass's feed and the bypass, which
    // joins the second pass's permeate in the product: 10 gpm.
    const std::string S = "/DREVresult/Pass[2]/PassStreams/";
    EXPECT_NEAR(numberAt(d, S + "StreamB", "Flow"), 10, Rounding);
    EXPECT_NEAR(numberAt(d, S + "RawFeed", "Flow"), numberAt(d, S + "Stream2A", "Flow") + numberAt(d, S + "StreamB", "Flow"),
                3 * Rounding);
    EXPECT_NEAR(numberAt(d, S + "Stream8A", "Flow"), numberAt(d, S + "Permeate", "Flow") + numberAt(d, S + "StreamB", "Flow"),
                3 * Rounding);
    EXPECT_EQ(d.selectSingleNode(S + "RawFeed").attribute("Pressure"), "-");
    // The product is the blend: its TDS lies between the permeate's and the bypass's.
    const double product = numberAt(d, S + "Stream8A", "TDS");
    EXPECT_GT(product, numberAt(d, S + "Permeate", "TDS"));
    EXPECT_LT(product, numberAt(d, S + "StreamB", "TDS"));
    EXPECT_EQ(d.selectSingleNode("/DREVresult/Pass[2]/PassSummary/ChemDose").attribute("ChemName"), "NaOH");
    EXPECT_TRUE(d.selectSingleNode("/DREVresult/ScalingCalculations/Pass2Concentrate"));
}

TEST_F(CalculatedCases, StageRecycle) {
    const CalculatedCase& c = stageRecycle();
    const xml::Document& d = c.document;
    EXPECT_EQ(d.selectSingleNode("/DREVresult/Pass").attribute("HaveRecycle"), "1");
    EXPECT_EQ(streamList(d, 1), (std::vector<std::string>{"RawFeed 1", "InitialAdjustedFeed", "AdjustedFeed 3", "Stream4 4",
                                                          "Stream5 5", "Concentrate 6", "Permeate 7"}));
    expectSoundPass(c, 1);

    // 20 gpm of the last stage's concentrate go back to the first stage: the first stage's
    // feed is the pass feed plus the recycle, and the last stage's concentrate is the
    // pass concentrate plus the recycle.
    const std::string S = "/DREVresult/Pass/PassStreams/";
    EXPECT_NEAR(numberAt(d, S + "Stream4", "Flow"), 20, Rounding);
    EXPECT_NEAR(numberAt(d, S + "AdjustedFeed", "Flow"), numberAt(d, S + "InitialAdjustedFeed", "Flow") + 20, 2 * Rounding);
    EXPECT_NEAR(numberAt(d, S + "Stream5", "Flow"), numberAt(d, S + "Concentrate", "Flow") + 20, 2 * Rounding);
    EXPECT_NEAR(numberAt(d, "/DREVresult/Pass/StageSummary/Stage[1]/FeedFlow", "Value"),
                numberAt(d, S + "AdjustedFeed", "Flow"), 2 * Rounding);
}

TEST_F(CalculatedCases, BoronIsOneNumberInEitherFormAndThroughThePass) {
    // Seawater of 25.7 mg/L boric acid, 4.493 mg/L of boron, split at its pH of 8.1 as the
    // feed tab splits it: about a sixth of it borate, both held as mg/L of boric acid.
    RecordingHost seen;
    storage::state().Host = &seen;
    auto project = buildProject(seawaterDesign());
    auto item = project->Proj_Cases()->Item(1);
    item->Balance_Chem()->Descs()->Add("Na");
    item->Balance_Chem()->Descs()->Add("Cl");
    auto feed = item->WaterFeeds()->Item(1);
    const double neutral = rules::cDREVFeed().BoronNeutralFraction(feed->pH(), "Na", "Cl", feed);
    ASSERT_LT(neutral, 0.9);
    feed->Impurities()->Item(feed->fdSoluteIndex("H3BO3"))->Concentration()->Value(neutral * 25.7);
    feed->Impurities()->Item(feed->fdSoluteIndex("H2BO3"))->Concentration()->Value((1 - neutral) * 25.7);
    calculateAndComplete(project, seen);
    storage::state().Host = nullptr;
    xml::Document d;
    Report(shippedStyleSheets()).GenResults(project, 1, "DREV v2.0 ConfigDB 2.0.0", d);

    // The raw feed and the feed to the first stage, one water in two forms: one boron.
    const std::string S = "/DREVresult/Pass/PassStreams/";
    EXPECT_EQ(d.selectSingleNode(S + "RawFeed").attribute("Boron"), "4.49");
    EXPECT_EQ(d.selectSingleNode(S + "AdjustedFeed").attribute("Boron"), "4.49");
    cSystemPass& pass = *item->System()->Passes()->Item(1);
    EXPECT_NEAR(BoronAsB(*pass.Stages()->Item(1)->feed_stream()), 25.7 * 10.81 / 61.83, 1e-9);

    // Boron as B enters the pass as it leaves it, to the engine's convergence and the
    // result document's digits (1e-6 of the boron that enters).
    const double in = pass.feed_stream()->Flow()->Value() * BoronAsB(*pass.feed_stream());
    const double out = pass.permeate_stream()->Flow()->Value() * BoronAsB(*pass.permeate_stream()) +
                       pass.Concentrate_Stream()->Flow()->Value() * BoronAsB(*pass.Concentrate_Stream());
    EXPECT_NEAR(out, in, 1e-6 * in);
}

TEST_F(CalculatedCases, BothEnglishStylesheetsGiveXhtml) {
    const drev::test::TempFolder folder("drev-report-calculated", "pages");
    for (const CalculatedCase* c : {&onePass(), &twoPassesBlending(), &stageRecycle()}) {
        for (const char* name : {"DREVDetailedEN.xslt", "DREVOverviewEN.xslt"}) {
            const std::filesystem::path file = folder.path() / (std::string(name) + ".html");
            Report(shippedStyleSheets()).CreateReport(c->document, file, "DREV v2.0", name);
            const xml::Document page = xml::Document::parseFile(file);
            EXPECT_EQ(page.root().name(), "html") << name;
            EXPECT_TRUE(page.selectNodes("//*[local-name()='script']").empty()) << name;
            EXPECT_EQ(page.selectNodes("//*[local-name()='h2' and starts-with(., 'Pass ')]").size(),
                      c->document.selectNodes("/DREVresult/Pass").size())
                << name;
        }
    }
}

}  // namespace
}  // namespace drev::report::testing
