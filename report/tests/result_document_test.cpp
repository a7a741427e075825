// The result document of hand-built cases: frame and header, pass flags, the number
// texts, the pass summary's arithmetic and its failures, the stage and element tables,
// the stream table and its codes, warnings, scaling calculations and the ion balance.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/ole_date.h"
#include "drev/base/xml.h"
#include "drev/report/pass_streams.h"
#include "drev/report/report.h"
#include "drev/report/result_values.h"
#include "drev/runtime/flow_network.h"
#include "drev/test/errors.h"
#include "hand_built.h"
#include "report_cases.h"

namespace drev::report::testing {
namespace {

using drev::test::errorNumberOf;

// Runs one report over the given case, counted from 1, with a fixed version text. It builds no
// flow network, so a test whose design has a recycle or a blend must call BuildFlowNetwork before
// it. Errors pass straight through to the test.
xml::Document generate(const std::shared_ptr<cDREVProject>& project, std::int16_t iCase = 1) {
    xml::Document document;
    Report(std::filesystem::path(".")).GenResults(project, iCase, "DREV v2.0 ConfigDB 1", document);
    return document;
}

// The error a generation raises, with its description.
Error generationError(const std::shared_ptr<cDREVProject>& project, xml::Document& document) {
    // The caller owns the document, so whatever GenResults attached before it threw can still be
    // inspected after this returns.
    try {
        Report(std::filesystem::path(".")).GenResults(project, 1, "v", document);
    } catch (const Error& error) {
        return error;
    }
    // ADD_FAILURE records the failure and carries on, where an ASSERT macro would not compile in a
    // function that returns a value. The blank error below only gives the caller something to
    // compare.
    ADD_FAILURE() << "GenResults raised no error";
    return Error(0, "");
}

// ------------------------------------------------------------------ frame and header

TEST(ResultDocument, FrameAndCaseHeader) {
    // handProject without arguments gives one pass of one stage, two vessels of six elements each,
    // which is why the summary tests count 12 elements.
    auto project = handProject();
    handCase(*project).DateLastUpdated(oleDateFromYmdHms(2024, 3, 5));
    xml::Document document;
    // The document starts with a root of another name, so the checks below also show that
    // GenResults replaces the old content instead of adding to it.
    document.setRoot("Old");
    Report(std::filesystem::path(".")).GenResults(project, 1, "DREV v2.0 ConfigDB 1", document);

    const xml::Node root = document.root();
    EXPECT_EQ(root.name(), "DREVresult");
    EXPECT_EQ(root.attribute("Name"), "Plant A");
    // The whole list is compared, so both the order of the children and the absence of others are
    // part of the expectation. PassElements comes after the scaling calculations, not beside the
    // passes.
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"CaseHeader", "Pass", "ScalingCalculations", "PassElements"}));
    const xml::Node header = root.firstChildElement("CaseHeader");
    EXPECT_EQ(childNames(header), (std::vector<std::string>{"DREVVersion", "ProjectName", "AnalysisBy", "Company", "Case",
                                                            "AnalysisDate", "ProjectInformation"}));
    // These texts stand in the same order as the child names checked above, and the loop walks
    // both in step. The case number is written as plain "1", and the date shows no time because it
    // falls on midnight.
    const std::vector<std::string> texts = {"DREV v2.0 ConfigDB 1", "Plant A", "R. Tester", "Test Works", "1",
                                            "2024-03-05", "Hand-built plant"};
    std::size_t i = 0;
    for (const xml::Node& child : header.childElements()) EXPECT_EQ(child.text(), texts[i++]) << child.name();

    // The same day with a time of day: the text gains the time as soon as it is not midnight, with
    // each part padded to two digits.
    handCase(*project).DateLastUpdated(oleDateFromYmdHms(2024, 3, 5, 14, 7, 9));
    EXPECT_EQ(generate(project).selectSingleNode("/DREVresult/CaseHeader/AnalysisDate").text(), "2024-03-05 14:07:09");
    // An OLE date of 0 is itself a day, 30 December 1899, but here it stands for no date. The
    // element must stay in the header with an empty text.
    handCase(*project).DateLastUpdated(0);   // no date recorded
    EXPECT_EQ(generate(project).selectSingleNode("/DREVresult/CaseHeader/AnalysisDate").text(), "");
}

// The hand-built project holds one case and cases count from 1, so 2 is the first number past the
// end. A null project has its own error number, distinct from that of a missing case.
TEST(ResultDocument, ACaseThatDoesNotExistIsAnError) {
    auto project = handProject();
    xml::Document document;
    EXPECT_EQ(errorNumberOf([&] { Report(std::filesystem::path(".")).GenResults(project, 2, "v", document); }),
              err::SubscriptOutOfRange);
    EXPECT_EQ(errorNumberOf([&] { Report(std::filesystem::path(".")).GenResults(nullptr, 1, "v", document); }),
              err::ObjectNotSet);
}

TEST(ResultDocument, PassFlagsOfOneAndTwoPasses) {
    // A single pass is first and last at once. The flags are written only when they hold, so a
    // flag that does not apply is absent and not "0"; hence the test for hasAttribute below.
    const xml::Document one = generate(handProject());
    const xml::Node pass = one.selectSingleNode("/DREVresult/Pass");
    EXPECT_EQ(pass.attribute("Name"), "1");
    EXPECT_EQ(pass.attribute("FirstPass"), "1");
    EXPECT_EQ(pass.attribute("LastPass"), "1");
    for (const char* absent : {"MultiPass", "SecondPass", "HaveRecycle"}) EXPECT_FALSE(pass.hasAttribute(absent)) << absent;

    // The shape lists passes, then the stages of each pass, then vessels and elements per vessel.
    // This one is two passes of one stage each: 2 vessels of 6, then 1 vessel of 6.
    auto project = handProject({{{2, 6}}, {{1, 6}}});
    handPassOf(*project, 1).RecircOption(2);   // pass recycle: a flag of the first pass only
    handPassOf(*project, 1).SideStream(4);
    // Pass 2 gets the same option as pass 1 on purpose: it must still show no HaveRecycle below.
    handPassOf(*project, 2).RecircOption(2);
    // The network makes its nodes from the options and flows set on the project, so it has to be
    // built after them. Built earlier, it would hold no recycle.
    runtime::BuildFlowNetwork(project->Proj_Cases()->Item(1));
    const xml::Document two = generate(project);
    const std::vector<xml::Node> passes = two.selectNodes("/DREVresult/Pass");
    ASSERT_EQ(passes.size(), 2U);
    EXPECT_EQ(passes[0].attribute("MultiPass"), "1");
    EXPECT_EQ(passes[0].attribute("FirstPass"), "1");
    EXPECT_EQ(passes[0].attribute("HaveRecycle"), "1");
    EXPECT_FALSE(passes[0].hasAttribute("LastPass"));
    EXPECT_EQ(passes[1].attribute("MultiPass"), "1");
    EXPECT_EQ(passes[1].attribute("SecondPass"), "1");
    EXPECT_EQ(passes[1].attribute("LastPass"), "1");
    EXPECT_FALSE(passes[1].hasAttribute("FirstPass"));
    EXPECT_FALSE(passes[1].hasAttribute("HaveRecycle"));
    // The pass entries under PassElements carry the pass flags as well, so they need the same care
    // as those under Pass when a flag changes.
    EXPECT_EQ(at(two, "/DREVresult/PassElements[1]", "MultiPass"), "1");
}

// With no passes, the outcome depends on how the feed was entered. Without ions the scaling
// calculations are left out and the header alone is a complete result; with ions they need a first
// pass and generation fails.
TEST(ResultDocument, ASystemWithoutPasses) {
    auto project = handProject({});
    handCase(*project).EnterIons(false);
    EXPECT_EQ(childNames(generate(project).root()), std::vector<std::string>{"CaseHeader"});

    handCase(*project).EnterIons(true);   // the scaling calculations ask for the first pass
    xml::Document document;
    EXPECT_EQ(generationError(project, document).Number, err::SubscriptOutOfRange);
    // The header was attached before the failure and stays there, so a caller that catches the
    // error holds a partial document and must not take it for a finished one.
    EXPECT_EQ(childNames(document.root()), std::vector<std::string>{"CaseHeader"});
}

// ------------------------------------------------------------------ number texts

TEST(PassSummary, ChildrenInOrderWithTheirTexts) {
    auto project = handProject();
    cSystemPass& pass = handPassOf(*project, 1);
    pass.feed_stream()->Temperature()->Value(25);
    // This flow differs from the pass feed flow of 100 on purpose. FeedFlow shows the 25 of the
    // case's water, while Recovery still divides the permeate of 75 by the pass's 100.
    handCase(*project).WaterFed()->Flow()->Value(25);
    const xml::Document document = generate(project);
    EXPECT_EQ(childNames(document.selectSingleNode("/DREVresult/Pass/PassSummary")),
              (std::vector<std::string>{"HPPumpFlow", "FeedFlow", "FeedPressure", "FoulingFactor", "ChemDose",
                                        "WaterType", "TotalActiveArea", "NumberElements", "PermeateFlow",
                                        "BlendedPermeateFlow", "Recovery", "SystemRecovery", "FeedTemperature",
                                        "OsmoticPressureFeed", "OsmoticPressureConcentrate", "OsmoticPressureMean",
                                        "FeedTDS", "SidestreamFlow", "SidestreamRatio", "AverageSystemFlux"}));
    const std::string s = "/DREVresult/Pass/PassSummary/";
    // Temperature is the one value here with a single decimal. The other measured values have two,
    // and the element count has none.
    EXPECT_EQ(at(document, s + "FeedTemperature", "Value"), "25.0");
    EXPECT_EQ(at(document, s + "FeedTemperature", "Units"), "C");
    EXPECT_EQ(at(document, s + "FeedFlow", "Value"), "25.00");
    EXPECT_EQ(at(document, s + "FeedFlow", "Units"), "gpm");
    EXPECT_EQ(at(document, s + "Recovery", "Value"), "75.00");   // 75 / 100
    EXPECT_EQ(at(document, s + "Recovery", "Units"), "%");
    EXPECT_EQ(at(document, s + "SystemRecovery", "Value"), "75.00");
    // Feed pressure: the first vessel's 150 psig plus the stage's plumbing loss of 5.
    EXPECT_EQ(at(document, s + "FeedPressure", "Value"), "155.00");
    EXPECT_EQ(at(document, s + "FoulingFactor", "Value"), "0.85");
    // A quantity without a unit gets this literal text. It differs from the single blank that
    // stands for a ratio that does not apply, as SidestreamRatio shows below.
    EXPECT_EQ(at(document, s + "FoulingFactor", "Units"), "<no Units>");
    EXPECT_EQ(at(document, s + "NumberElements", "Value"), "12");
    EXPECT_EQ(at(document, s + "SidestreamRatio", "Value"), " ");   // one pass: no ratio
    EXPECT_EQ(at(document, s + "SidestreamRatio", "Units"), " ");
}

// Needs two passes, since a design of one pass writes a blank in place of the side-stream ratio.
TEST(PassSummary, OsmoticPressuresAndTheSideStreamRatio) {
    auto project = handProject({{{2, 6}}, {{1, 6}}});
    cSystemPass& first = handPassOf(*project, 1);
    first.feed_stream()->OsmoticPressure()->Value(12);
    first.Concentrate_Stream()->OsmoticPressure()->Value(45);
    first.Concentrate_Stream()->OsmoticPressure()->Unit("bar");
    // The ratio spans the passes: the TDS of pass 2's concentrate over the TDS of pass 1's feed.
    // Both passes then show the same number, so pass 2's own feed TDS plays no part in it.
    first.feed_stream()->TDS()->Value(2000);
    handPassOf(*project, 2).Concentrate_Stream()->TDS()->Value(500);
    const xml::Document document = generate(project);
    const std::string s = "/DREVresult/Pass[1]/PassSummary/";
    EXPECT_EQ(at(document, s + "OsmoticPressureMean", "Value"), "28.50");   // (12 + 45) / 2
    EXPECT_EQ(at(document, s + "OsmoticPressureMean", "Units"), "bar");     // the concentrate's unit
    EXPECT_EQ(at(document, s + "SidestreamRatio", "Value"), "0.25");        // 500 / 2000
    EXPECT_EQ(at(document, s + "SidestreamRatio", "Units"), "times feed");
    EXPECT_EQ(at(document, "/DREVresult/Pass[2]/PassSummary/SidestreamRatio", "Value"), "0.25");   // every pass
}

TEST(PassSummary, ChemicalDoseOfEachPass) {
    auto project = handProject({{{2, 6}}, {{1, 6}}});
    // The dose has two homes. Pass 1 takes its amount and chemical from the case (AcidAdded and
    // Dosing_Chem), while pass 2 takes them from its own SideFeed. Different amounts and chemicals
    // make a mix-up between the passes visible.
    cDREVProjItem& item = handCase(*project);
    item.AcidAdded()->Value(12.5);
    item.AcidAdded()->Unit("mg/l");
    item.Dosing_Chem()->RName("H2SO4");
    cSystemPass& second = handPassOf(*project, 2);
    second.SideFeed()->Dosing_Amt()->Value(3.25);
    second.SideFeed()->Dosing_Amt()->Unit("mg/l");
    second.SideFeed()->Dosing_Chem()->RName("NaOH");
    const xml::Document document = generate(project);
    EXPECT_EQ(at(document, "/DREVresult/Pass[1]/PassSummary/ChemDose", "Value"), "12.50");
    EXPECT_EQ(at(document, "/DREVresult/Pass[1]/PassSummary/ChemDose", "ChemName"), "H2SO4");
    EXPECT_EQ(at(document, "/DREVresult/Pass[2]/PassSummary/ChemDose", "Value"), "3.25");
    EXPECT_EQ(at(document, "/DREVresult/Pass[2]/PassSummary/ChemDose", "ChemName"), "NaOH");
}

TEST(PassSummary, AValueThatIsNotANumberIsNaN) {
    auto project = handProject();
    // A NaN that is already in the model is data, not a failure: it is written as the text "NaN"
    // and generation goes on to the end. A zero divisor, by contrast, stops the generation with an
    // error.
    handPassOf(*project, 1).Ave_Flux()->Value(std::numeric_limits<double>::quiet_NaN());
    const xml::Document document = generate(project);
    EXPECT_EQ(at(document, "/DREVresult/Pass/PassSummary/AverageSystemFlux", "Value"), "NaN");
    EXPECT_TRUE(document.selectSingleNode("/DREVresult/PassElements"));   // the document is complete
}

// ------------------------------------------------------------------ stages and elements

// Stage net driving pressure (Pc + Pf − πf − πc) / 2 from round pressures.
void setDrivingPressure(cStage& stage, double concentratePressure, double feedPressure, double osmotic) {
    // Both osmotic pressures get the same value, so each stage's result is the mean of the two
    // pressures less that value. For 12, 14 and 3 that is 13 − 3 = 10.
    stage.Concentrate_Stream()->Pressure()->Value(concentratePressure);
    stage.Concentrate_Stream()->OsmoticPressure()->Value(osmotic);
    // The feed side is read at the vessel and not at the stage's own feed stream, so the stage's
    // plumbing loss does not enter the driving pressure.
    stage.PressureVessels()->PV()->feed_stream()->Pressure()->Value(feedPressure);
    stage.PressureVessels()->PV()->feed_stream()->OsmoticPressure()->Value(osmotic);
}

TEST(StageSummary, MeanNetDrivingPressureIsWeightedByElements) {
    // The stages differ in size, 12 elements against 6, so that weighting shows. A plain mean of
    // 10 and 7 would give 8.50, not 9.00.
    auto project = handProject({{{2, 6}, {1, 6}}});
    cSystemPass& pass = handPassOf(*project, 1);
    setDrivingPressure(*pass.Stages()->Item(1), 12, 14, 3);   // (12 + 14 − 3 − 3) / 2 = 10
    setDrivingPressure(*pass.Stages()->Item(2), 9, 11, 3);    // 7
    const xml::Document document = generate(project);
    // (12 × 10 + 6 × 7) / 18 = 9
    EXPECT_EQ(at(document, "/DREVresult/Pass/MeanNetDrivingPressure", "Value"), "9.00");
    EXPECT_EQ(at(document, "/DREVresult/Pass/MeanNetDrivingPressure", "Units"), "psig");
    EXPECT_EQ(at(document, "/DREVresult/Pass/PassSummary/NumberElements", "Value"), "18");

    // With one stage the weights cancel, (12 × 10) / 12, and the pass shows the stage's own value.
    auto single = handProject({{{2, 6}}});
    setDrivingPressure(*handPassOf(*single, 1).Stages()->Item(1), 12, 14, 3);
    EXPECT_EQ(at(generate(single), "/DREVresult/Pass/MeanNetDrivingPressure", "Value"), "10.00");
}

TEST(StageSummary, StageAttributesChildrenAndElementRows) {
    auto project = handProject({{{2, 6}}});
    cStage& stage = *handPassOf(*project, 1).Stages()->Item(1);
    // The rows come from the elements of the one vessel object that stands for all vessels of the
    // stage. Two vessels of six therefore give six rows, not twelve.
    auto elements = stage.PressureVessels()->PV()->Elements();
    elements->Item(1)->feed_stream()->Flow()->Value(10);
    elements->Item(1)->permeate_stream()->Flow()->Value(1);
    // A zero feed flow in a single element is tolerated and gives "N/A" in its row. This differs
    // from a zero feed flow of the pass or the system, which raises a division error.
    elements->Item(2)->feed_stream()->Flow()->Value(0);   // no feed: no recovery
    elements->Item(2)->permeate_stream()->Flow()->Value(0.5);
    const xml::Document document = generate(project);

    const xml::Node stageNode = document.selectSingleNode("/DREVresult/Pass/StageSummary/Stage");
    EXPECT_EQ(stageNode.attribute("Name"), "1");
    EXPECT_EQ(stageNode.attribute("Element"), "BW8-4000");
    EXPECT_EQ(stageNode.attribute("NumberPV"), "2");
    // On the stage this is the number of elements per vessel, 6. In the pass summary the element
    // of the same name is the total over vessels and stages, 12 for this shape.
    EXPECT_EQ(stageNode.attribute("NumberElements"), "6");
    EXPECT_EQ(stageNode.attribute("FlowUnit"), "gpm");
    EXPECT_EQ(stageNode.attribute("TDSUnit"), "mg/l");
    EXPECT_EQ(stageNode.attribute("PressUnit"), "psig");
    // The six element rows come first and the stage's own values after them, with the two impurity
    // analyses last.
    std::vector<std::string> expected(6, "Element");
    for (const char* name : {"FeedFlow", "FeedPressure", "RecircFlow", "ConcFlow", "ConcPress", "PermFlow", "AvgFlux",
                             "PermPress", "BoostPress", "PermTDS", "ConcentrateImpurities", "PermeateImpurities"})
        expected.emplace_back(name);
    EXPECT_EQ(childNames(stageNode), expected);

    const std::vector<xml::Node> rows = stageNode.selectNodes("Element");
    EXPECT_EQ(rows[0].attribute("Number"), "1");
    // Element recovery stays a fraction, 0.10 for ten percent, whereas the pass summary writes its
    // recovery as a percentage.
    EXPECT_EQ(rows[0].attribute("Recovery"), "0.10");   // 1 / 10, a ratio
    EXPECT_EQ(rows[1].attribute("Number"), "2");
    EXPECT_EQ(rows[1].attribute("Recovery"), "N/A");
    EXPECT_EQ(rows[1].attribute("PermeateFlow"), "0.50");
    EXPECT_EQ(rows[1].attribute("FeedFlow"), "0.00");
    EXPECT_EQ(rows[1].attribute("FeedPressure"), "150.00");

    // PassElements repeats the rows with the same values, with the units on its stage.
    const xml::Node repeated = document.selectSingleNode("/DREVresult/PassElements/Stage");
    // This stage holds the name and the units but not the element type, which is left to the stage
    // under Pass. Code that needs the type has to look there.
    EXPECT_EQ(repeated.attribute("Name"), "1");
    EXPECT_FALSE(repeated.hasAttribute("Element"));
    EXPECT_EQ(repeated.attribute("PressUnit"), "psig");
    const std::vector<xml::Node> again = repeated.selectNodes("Element");
    // The loop below indexes both lists with one counter, so a difference in length must end the
    // test here.
    ASSERT_EQ(again.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (const char* a : {"Number", "Recovery", "PermeateFlow", "PermeateTDS", "FeedFlow", "FeedTDS", "FeedPressure"})
            EXPECT_EQ(again[i].attribute(a), rows[i].attribute(a)) << a;
}

TEST(StageSummary, PassPowerAndSpecificEnergy) {
    // The power of a pass is its main pump plus the booster pumps of its stages: 8.5 + 1.5 = 10
    // kW. The booster sits on stage 2, so a sum that stopped at the first stage would show 8.50.
    auto project = handProject({{{2, 6}, {1, 6}}});
    cSystemPass& pass = handPassOf(*project, 1);
    pass.Pump()->PumpPower()->Value(8.5);
    pass.Stages()->Item(2)->BoosterPump()->PumpPower()->Value(1.5);
    pass.permeate_stream()->Flow()->Value(100);   // gpm
    const xml::Document document = generate(project);
    EXPECT_EQ(at(document, "/DREVresult/Pass/PassPower", "Value"), "10.00");
    EXPECT_EQ(at(document, "/DREVresult/Pass/PassPower", "Units"), "kW");
    // The product flow is turned from gallons a minute into thousands of gallons an hour: 100 × 60
    // / 1000 = 6 kgal/h, and 10 kW / 6 gives 1.67 kWh/kgal.
    EXPECT_EQ(at(document, "/DREVresult/Pass/SpecificEnergy", "Value"), "1.67");   // 10 / 100 / 0.06
    EXPECT_EQ(at(document, "/DREVresult/Pass/SpecificEnergy", "Units"), "kWh/kgal");
}

TEST(StageSummary, NoSpecificEnergyCarriesOverFromThePassBefore) {
    auto project = handProject({{{2, 6}}, {{1, 6}}});
    // An index outside the unit table leaves no factor to convert the flow with. The result must
    // then be "NaN" with an empty unit, not the number or unit worked out for pass 1, and no error
    // is raised.
    handPassOf(*project, 2).permeate_stream()->Flow()->Unit_Index(9);   // no flow unit of the table
    const xml::Document document = generate(project);
    EXPECT_EQ(at(document, "/DREVresult/Pass[1]/SpecificEnergy", "Units"), "kWh/kgal");
    EXPECT_EQ(at(document, "/DREVresult/Pass[2]/SpecificEnergy", "Value"), "NaN");
    EXPECT_EQ(at(document, "/DREVresult/Pass[2]/SpecificEnergy", "Units"), "");
}

// ------------------------------------------------------------------ failures

struct ZeroDivisor {
    // Names the row in the failure messages. Every row expects the same error number, so without
    // it a failure would not show which divisor was meant.
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing and
    // convert to it.
    void (*apply)(cDREVProject&);
    const char* mentions;   // in the error's description
};

TEST(ResultDocument, EveryZeroDivisorIsAClearError) {
    // Each row sets exactly one divisor to zero. For the element total, 0 vessels times 6 elements
    // leaves nothing to divide the weighted driving pressures by.
    const ZeroDivisor cases[] = {
        {"pass feed flow", [](cDREVProject& p) { handPassOf(p, 1).feed_stream()->Flow()->Value(0); }, "pass recovery"},
        {"system feed flow", [](cDREVProject& p) { handSystem(p).feed_stream()->Flow()->Value(0); }, "system recovery"},
        {"first-pass feed TDS",
         [](cDREVProject& p) {
             // TDS 0 asks for a fresh value from the solutes, which are all 0 here.
             handPassOf(p, 1).feed_stream()->TDS()->Value(0);
         },
         "side-stream ratio"},
        {"element total", [](cDREVProject& p) { handPassOf(p, 1).Stages()->Item(1)->Num_PVs(0); },
         "mean net driving pressure"},
        {"product flow", [](cDREVProject& p) { handPassOf(p, 1).permeate_stream()->Flow()->Value(0); },
         "specific energy"},
    };
    for (const ZeroDivisor& c : cases) {
        // A fresh project for each row keeps one zero from hiding the next. Two passes are needed
        // because the side-stream ratio is not calculated for one pass.
        auto project = handProject({{{2, 6}}, {{1, 6}}});
        c.apply(*project);
        xml::Document document;
        const Error error = generationError(project, document);
        EXPECT_EQ(error.Number, err::DivisionByZero) << c.name;
        // The number alone cannot tell the rows apart, since all give DivisionByZero. The
        // description must name the quantity that failed, which also proves that the intended
        // division was the one reached.
        EXPECT_NE(error.Description.find(c.mentions), std::string::npos) << c.name << ": " << error.Description;
        // What was attached stays; the failed pass is not attached.
        EXPECT_EQ(childNames(document.root()), std::vector<std::string>{"CaseHeader"}) << c.name;
    }
}

// Element counts are held to the range of a signed 16-bit integer. 200 × 200 = 40000 is beyond
// 32767 and must raise an error; wrapped round it would become −25536 and spoil the totals.
TEST(ResultDocument, VesselsTimesElementsAbove32767Overflows) {
    auto project = handProject({{{2, 6}}});
    cStage& stage = *handPassOf(*project, 1).Stages()->Item(1);
    stage.Num_PVs(200);
    stage.PressureVessels()->PV()->Num_Elements(200);   // 40000 elements
    xml::Document document;
    EXPECT_EQ(generationError(project, document).Number, err::Overflow);
}

TEST(ResultDocument, AVesselWithoutElementsIsAnError) {
    // Two vessels of zero elements also make the element total 0, yet the expected error is that
    // of a lookup in an empty collection, not the division error of the table above.
    auto project = handProject({{{2, 0}}});
    xml::Document document;
    EXPECT_EQ(generationError(project, document).Number, err::SubscriptOutOfRange);
}

// ------------------------------------------------------------------ water analyses

TEST(WaterAnalysis, BoronFromBoricAcidAndBorate) {
    auto project = handProject();
    cDREVProjItem& item = handCase(*project);
    // These tests call AddImpurityToStage directly on a bare node, so one water can be checked
    // without generating a whole report.
    const Report report{std::filesystem::path(".")};
    xml::Document document;
    // Each call sets a new root, so no attribute of the analysis before is left on the node. The
    // node belongs to the shared document, so read it before the next call replaces it.
    auto analysis = [&](cWater& water) {
        xml::Node node = document.setRoot("Water");
        report.AddImpurityToStage(item, node, water);
        return node;
    };
    auto water = handWater();
    // 61.83 mg/L over 61.83 g/mol is 1 mmol/L, and with boron at 10.81 g/mol that gives 10.81
    // mg/L.
    setSolute(*water, "H3BO3", 61.83);
    EXPECT_EQ(analysis(*water).attribute("Boron"), "10.81");   // one mmol/L of boron
    setSolute(*water, "H3BO3", 0);
    // Borate held, as the configuration holds it, as mg/L of boric acid (61.83 g/mol) …
    setSolute(*water, "H2BO3", 61.83);
    EXPECT_EQ(analysis(*water).attribute("Boron"), "10.81");
    // … or in a component of its own molar mass: each form by the mass it is held as.
    auto borate = water->Impurities()->Item(water->fdSoluteIndex("H2BO3"));
    // With mass and concentration both at 60.83 the amount is again 1 mmol/L. A conversion with a
    // fixed 61.83 would give about 10.64 instead.
    borate->Component()->WM()->Value(60.83);
    setSolute(*water, "H2BO3", 60.83);
    EXPECT_EQ(analysis(*water).attribute("Boron"), "10.81");
    // Split 0.5 mmol/L each way at the configuration's masses.
    borate->Component()->WM()->Value(61.83);
    // The two forms add up: 30.915 / 61.83 = 0.5 mmol/L each, 1 mmol/L together. The borate's mass
    // was put back first, otherwise its share would not be exactly half.
    setSolute(*water, "H3BO3", 30.915);
    setSolute(*water, "H2BO3", 30.915);
    EXPECT_EQ(analysis(*water).attribute("Boron"), "10.81");
    setSolute(*water, "H3BO3", 0);
    setSolute(*water, "H2BO3", 0);
    // Water without boron still gets the attribute, as "0.00", so the set of attributes does not
    // change with the concentrations.
    EXPECT_EQ(analysis(*water).attribute("Boron"), "0.00");

    // Attributes in order: TDS, pH, CO2, the solutes, Boron.
    water->pH(7.25);
    water->Equi_CO2(0.5);   // mmol/L: 22 mg/L
    const xml::Node node = analysis(*water);
    std::vector<std::string> names;
    for (const xml::Node& a : node.selectNodes("@*")) names.push_back(a.name());
    // The solutes follow one another under their short names, while Boron, which is derived from
    // two of them, closes the list. Solutes at zero are listed too.
    EXPECT_EQ(names, (std::vector<std::string>{"TDS", "pH", "CO2", "Ca", "Na", "Cl", "HCO3", "CO3", "H3BO3", "H2BO3",
                                               "Boron"}));
    EXPECT_EQ(node.attribute("pH"), "7.25");
    EXPECT_EQ(node.attribute("CO2"), "22.00");
}

TEST(WaterAnalysis, FeedEnteredAsTDSOnly) {
    auto project = handProject();
    cDREVProjItem& item = handCase(*project);
    // EnterIons false means that only a TDS was given. Without ions there is no pH or CO2 to
    // state, hence "N/A", and no scaling section at all.
    item.EnterIons(false);
    const xml::Document document = generate(project);
    EXPECT_FALSE(document.selectSingleNode("/DREVresult/ScalingCalculations"));
    // The union covers the streams of every pass and the two impurity nodes of the stages, since
    // all of them get their water analysis in the same form.
    for (const xml::Node& node : document.selectNodes("//PassStreams/* | //ConcentrateImpurities | //PermeateImpurities")) {
        EXPECT_EQ(node.attribute("pH"), "N/A") << node.name();
        EXPECT_EQ(node.attribute("CO2"), "N/A") << node.name();
    }

    // The solute "H2CO3" gives the CO2 however the feed was entered, in its component's own
    // molar mass: c × 44 / M.
    struct CarbonicAcid {
        double molarMass;    // g/mol of the component
        double mgL;          // its concentration
        const char* co2;     // mg/L of CO2
    };
    const std::vector<CarbonicAcid> cases = {
        {62.03, 31, "21.99"},      // carbonic acid: 31 × 44 / 62.03 = 21.990
        {44.0095, 30, "29.99"},    // carbon dioxide itself (the shipped component): 30 × 44 / 44.0095 = 29.994
        {44.0095, 0, "0.00"},
    };
    // The water built by handWater holds no carbonic acid, so each row adds its own solute to a
    // fresh one. Reusing the water would leave the solute of the row before in it.
    for (const CarbonicAcid& c : cases) {
        auto water = handWater();
        auto solute = std::make_shared<cSolute>();
        solute->Component()->Short_Name("H2CO3");
        solute->Component()->WM()->Value(c.molarMass);
        solute->Concentration()->Value(c.mgL);
        water->Impurities()->Add(solute);
        xml::Document single;
        xml::Node node = single.setRoot("Water");
        Report(std::filesystem::path(".")).AddImpurityToStage(item, node, *water);
        // The pH stays "N/A" even where the solute gives a CO2 value: the two attributes are
        // decided separately. A solute at zero concentration gives "0.00", not "N/A".
        EXPECT_EQ(node.attribute("pH"), "N/A");
        EXPECT_EQ(node.attribute("CO2"), c.co2) << c.molarMass << " g/mol, " << c.mgL << " mg/L";
    }

    // A carbonic acid without a molar mass has no CO2: the error names it.
    auto water = handWater();
    auto solute = std::make_shared<cSolute>();
    // The molar mass is left unset here, which makes it the zero divisor in c × 44 / M. The
    // failure must come out as an error and not as an infinite or missing CO2.
    solute->Component()->Short_Name("H2CO3");
    solute->Concentration()->Value(31);
    water->Impurities()->Add(solute);
    xml::Document single;
    xml::Node node = single.setRoot("Water");
    EXPECT_EQ(errorNumberOf([&] { Report(std::filesystem::path(".")).AddImpurityToStage(item, node, *water); }),
              err::DivisionByZero);
}

TEST(WaterAnalysis, ASoluteNameThatCannotNameAnAttributeIsAnError) {
    auto project = handProject();
    // A solute's short name becomes an attribute name as it stands, and XML names allow neither a
    // blank nor a plus sign. The error must surface instead of a document that cannot be read
    // back.
    handCase(*project).WaterFed()->Impurities()->Item(1)->Component()->Short_Name("Ca 2+");
    xml::Document document;
    EXPECT_EQ(generationError(project, document).Number, err::XmlParse);
}

// ------------------------------------------------------------------ warnings

struct WarningCase {
    // The entry as the model holds it: a code, then parameters, parted by vertical bars.
    std::string entry;
    std::string text;
    std::vector<std::string> parameters;   // P1, P2 …
};

TEST(Warnings, EachEntryBecomesACodeWithItsParameters) {
    // The first bar ends the code, and every later bar starts another parameter. Empty parts
    // count, so "Code|" has one empty parameter and "A||B" keeps B as P2. Blanks are kept too, as
    // in "BW8-4000 ", and an entry without a bar has no parameters.
    const std::vector<WarningCase> cases = {
        {"ZeroFlux", "ZeroFlux", {}},
        {"SaturatedChem|CaSO4", "SaturatedChem", {"CaSO4"}},
        {"FeedFlowExceeded|BW8-4000 |75.00|gpm", "FeedFlowExceeded", {"BW8-4000 ", "75.00", "gpm"}},
        {"ElementRecoveryExceeded|BW8-4000|19.00|%", "ElementRecoveryExceeded", {"BW8-4000", "19.00", "%"}},
        {"Code|", "Code", {""}},
        {"|abc", "", {"abc"}},
        {"A||B", "A", {"", "B"}},
    };
    auto project = handProject();
    // The two lists have different sources: design warnings come from the pass's DesignInfo,
    // solubility warnings from the Warnings of its concentrate stream.
    auto design = handPassOf(*project, 1).DesignInfo();
    for (const WarningCase& c : cases) design->Add(c.entry);
    handPassOf(*project, 1).Concentrate_Stream()->Warnings()->Add("LangelierHigh");
    const xml::Document document = generate(project);

    EXPECT_EQ(childNames(document.selectSingleNode("/DREVresult/Pass")).back(), "SolubilityWarnings");
    const std::vector<xml::Node> warnings = document.selectNodes("/DREVresult/Pass/DesignWarnings/Warning");
    ASSERT_EQ(warnings.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(warnings[i].text(), cases[i].text) << cases[i].entry;
        std::vector<std::string> parameters;
        // Name and value are joined into one text, so a wrong number, a wrong order and a wrong
        // value all show up in a single comparison. Numbering starts at P1.
        for (const xml::Node& a : warnings[i].selectNodes("@*")) parameters.push_back(a.name() + "=" + a.text());
        std::vector<std::string> expected;
        for (std::size_t k = 0; k < cases[i].parameters.size(); ++k)
            expected.push_back("P" + std::to_string(k + 1) + "=" + cases[i].parameters[k]);
        EXPECT_EQ(parameters, expected) << cases[i].entry;
    }
    EXPECT_EQ(document.selectSingleNode("/DREVresult/Pass/SolubilityWarnings/Warning").text(), "LangelierHigh");
}

TEST(Warnings, AnEmptyCollectionSaysNone) {
    const xml::Document document = generate(handProject());
    for (const char* list : {"DesignWarnings", "SolubilityWarnings"}) {
        // An empty list still writes one Warning element, with the text "-None-" and no
        // parameters. A reader that counts warnings has to look at the text, since the count is 1
        // either way.
        const std::vector<xml::Node> warnings = document.selectNodes(std::string("/DREVresult/Pass/") + list + "/Warning");
        ASSERT_EQ(warnings.size(), 1U) << list;
        EXPECT_EQ(warnings[0].text(), "-None-");
        EXPECT_TRUE(warnings[0].selectNodes("@*").empty());
    }
}

// ------------------------------------------------------------------ scaling calculations

TEST(ScalingCalculations, WatersIndicesAndSaturations) {
    auto project = handProject({{{2, 6}}, {{1, 6}}});
    // The values are set on pass 1's concentrate, which the section writes as Concentrate. The
    // concentrate of pass 2 gets its own entry, Pass2Concentrate, only when there is a second
    // pass.
    cWater& concentrate = *handPassOf(*project, 1).Concentrate_Stream();
    concentrate.pH(7.9);
    concentrate.Lsi(1.25);
    concentrate.StiffDavis(-0.5);
    concentrate.TDS()->Value(8000);
    // CO2 is held in mmol/L and written in mg/L: 0.25 × 44 = 11.
    concentrate.Equi_CO2(0.25);   // mmol/L: 11 mg/L
    setSolute(concentrate, "HCO3", 900);
    setSolute(concentrate, "CO3", 12);
    for (const auto& [name, percent] : std::vector<std::pair<std::string, double>>{{"CaSO4", 85}, {"Mg(OH)2", 3}}) {
        auto salt = std::make_shared<cSolute>();
        salt->Component()->Short_Name(name);
        // The saturation is read from the equivalent concentration of the salt, already as a
        // percentage, and is written without conversion.
        salt->Equiv_Conc()->Value(percent);
        concentrate.SaturatedChems()->Add(salt);
    }
    const xml::Document document = generate(project);
    EXPECT_EQ(childNames(document.selectSingleNode("/DREVresult/ScalingCalculations")),
              (std::vector<std::string>{"Feed", "AdjustedFeed", "Concentrate", "Pass2Concentrate"}));
    const xml::Node node = document.selectSingleNode("/DREVresult/ScalingCalculations/Concentrate");
    // Salts follow the fixed attributes under their own names. The parentheses of Mg(OH)2 are
    // dropped because an XML name cannot hold them, which gives MgOH2.
    std::vector<std::string> names;
    for (const xml::Node& a : node.selectNodes("@*")) names.push_back(a.name() + "=" + a.text());
    // Ionic strength from the solutes, which are all 0 but for HCO3 and CO3:
    // ½ (900/61.0168 + 12/60.0089 × 4) mmol/L = 7.775 mmol/L ≈ 0.01 mol/L.
    EXPECT_EQ(names, (std::vector<std::string>{"pH=7.90", "LSI=1.25", "StiffDavis=-0.50", "IonStrength=0.01",
                                               "TDS=8000.00", "HCO3=900.00", "CO2=11.00", "CO3=12.00", "CaSO4=85.00",
                                               "MgOH2=3.00"}));
}

TEST(ScalingCalculations, OnePassAndTheBalanceIon) {
    auto project = handProject();
    cDREVProjItem& item = handCase(*project);
    EXPECT_EQ(childNames(generate(project).selectSingleNode("/DREVresult/ScalingCalculations")),
              (std::vector<std::string>{"Feed", "AdjustedFeed", "Concentrate"}));   // balanced: no Balance

    // A feed with more cations than anions, and one with more anions: balanced with Na
    // and Cl, each names one of the balance chemical's ions by the sign of the difference.
    std::vector<std::string> chemicals;
    // 230 mg/L of Na and 355 mg/L of Cl are about 10 mmol/L each and cancel. Doubling one of them,
    // to 460 or 710, leaves an excess of about 10 on that side.
    for (const char* excess : {"Na", "Cl"}) {
        auto fed = handWater(100, 0);
        setSolute(*fed, "Na", 230);
        setSolute(*fed, "Cl", 355);
        setSolute(*fed, excess, std::string(excess) == "Na" ? 460 : 710);
        // The balance is worked out after all concentrations are set, so that AddBalanceIon
        // reflects the doubled ion and not the starting water.
        fed->CalEquivConc();
        fed->CalBalanceIonConc("Na", "Cl");
        // A difference of zero writes no Balance element, so the checks below would have nothing
        // to look at.
        ASSERT_NE(fed->AddBalanceIon(), 0) << excess;
        item.WaterFed(fed);
        const xml::Document document = generate(project);
        const xml::Node balance = document.selectSingleNode("/DREVresult/ScalingCalculations/Balance");
        ASSERT_TRUE(balance) << excess;
        // The sign picks the ion, Na for a negative difference and Cl for a positive one. The
        // amount is then written without its sign.
        EXPECT_EQ(balance.attribute("Chem"), fed->AddBalanceIon() < 0 ? "Na" : "Cl") << excess;
        EXPECT_EQ(balance.attribute("Amount"), FormatValue(std::fabs(fed->AddBalanceIon()))) << excess;
        chemicals.push_back(balance.attribute("Chem"));
    }
    // The expectation in the loop is itself derived from the sign, so it would hold even if both
    // feeds gave the same sign. This line makes sure that both branches were taken.
    EXPECT_NE(chemicals[0], chemicals[1]);
}

// ------------------------------------------------------------------ streams and codes

std::shared_ptr<cDREVProject> networked(const std::vector<std::vector<StageShape>>& passes,
                                        void (*configure)(cDREVProject&) = nullptr) {
    // The order matters: shape first, then the options, then the network, which makes its split
    // and blend points from what it finds. A test may still change flows of the finished network
    // afterwards.
    auto project = handProject(passes);
    if (configure) configure(*project);
    runtime::BuildFlowNetwork(project->Proj_Cases()->Item(1));
    return project;
}

TEST(PassStreams, OnePassWithoutRecycleOrBlending) {
    const xml::Document document = generate(networked({{{2, 6}, {1, 6}}}));
    // streamList gives each stream's element name followed by its StreamNumber. The numbers are
    // labels of places in the plant, not a count, so they skip from 1 to 3 when there is nothing
    // at 2.
    EXPECT_EQ(streamList(document, 1),
              (std::vector<std::string>{"RawFeed 1", "AdjustedFeed 3", "Concentrate 5", "Permeate 7"}));
    // A permeate stream shows a dash for its pressure, so the attribute is present but is not
    // always a number.
    EXPECT_EQ(at(document, "/DREVresult/Pass/PassStreams/Permeate", "Pressure"), "-");
    EXPECT_EQ(at(document, "/DREVresult/Pass/PassStreams/AdjustedFeed", "Pressure"), "155.00");   // 150 + 5
    const xml::Node raw = document.selectSingleNode("/DREVresult/Pass/PassStreams/RawFeed");
    std::vector<std::string> names;
    for (const xml::Node& a : raw.selectNodes("@*")) names.push_back(a.name());
    // Number, flow and pressure come first, followed by the same water analysis, in the same
    // order, that AddImpurityToStage writes.
    EXPECT_EQ(names, (std::vector<std::string>{"StreamNumber", "Flow", "Pressure", "TDS", "pH", "CO2", "Ca", "Na", "Cl",
                                               "HCO3", "CO3", "H3BO3", "H2BO3", "Boron"}));
}

TEST(PassStreams, StageRecycle) {
    auto project = networked({{{2, 6}, {1, 6}}}, [](cDREVProject& p) {
        cSystemPass& pass = handPassOf(p, 1);
        // The switch and a flow above zero together make the recycle; the switch alone makes none.
        // The source only tells which stage's concentrate is taken.
        pass.StageRecirc(true);
        pass.Stages()->Item(1)->RecircleFrom(2);   // the last stage's concentrate into stage 1
        pass.Stages()->Item(1)->RecircleStream()->Flow()->Value(12);
    });
    const xml::Document document = generate(project);
    EXPECT_EQ(at(document, "/DREVresult/Pass", "HaveRecycle"), "1");
    // The recycle shifts the numbering: 4 is the recycle branch and the final concentrate moves
    // from 5 to 6. The feed before the recycle joins it is listed too, but without a number.
    EXPECT_EQ(streamList(document, 1),
              (std::vector<std::string>{"RawFeed 1", "InitialAdjustedFeed", "AdjustedFeed 3", "Stream4 4", "Stream5 5",
                                        "Concentrate 6", "Permeate 7"}));
    EXPECT_EQ(at(document, "/DREVresult/Pass/PassStreams/Stream4", "Flow"), "12.00");   // the recycle branch
}

TEST(PassStreams, OnePassBlendingFeedIntoThePermeate) {
    auto project = networked({{{2, 6}}}, [](cDREVProject& p) {
        // Blending sends part of the feed round the pass. That adds the feed after the split (2),
        // the bypass (B) and the blended product (8) to the plain list.
        handSystem(p).BlendPermeate(true);
        handSystem(p).BlendPermeateFlow()->Value(5);
    });
    // The bypass as the blend point's first inflow holds it after a calculation.
    handSystem(*project).Convergences()->Item(1)->Feed1_Stream()->Flow()->Value(5);
    const xml::Document document = generate(project);
    EXPECT_EQ(streamList(document, 1),
              (std::vector<std::string>{"RawFeed 1", "Stream2 2", "AdjustedFeed 3", "Concentrate 5", "Permeate 7",
                                        "StreamB B", "Stream8 8"}));
    EXPECT_EQ(at(document, "/DREVresult/Pass/PassStreams/StreamB", "Flow"), "5.00");      // the bypass
    // The system permeate keeps the 75 it was built with. The report writes what each stream holds
    // and does not add the bypass of 5 to it.
    EXPECT_EQ(at(document, "/DREVresult/Pass/PassStreams/Stream8", "Flow"), "75.00");     // the system permeate
}

TEST(PassStreams, SecondPass) {
    const xml::Document document = generate(networked({{{2, 6}}, {{1, 6}}}));
    // Streams of the second pass have an A after the number. Its raw feed is the permeate of pass
    // 1, which is why it too has a dash for the pressure.
    EXPECT_EQ(streamList(document, 2),
              (std::vector<std::string>{"RawFeed 1A", "AdjustedFeed 3A", "Concentrate 5A", "Permeate 7A"}));
    EXPECT_EQ(at(document, "/DREVresult/Pass[2]/PassStreams/RawFeed", "Pressure"), "-");
    EXPECT_EQ(at(document, "/DREVresult/Pass[2]/PassStreams/RawFeed", "Flow"), "75.00");   // pass 1's permeate
}

TEST(PassStreams, TwoPassesWithTheSecondConcentrateRecycledToTheFirstFeed) {
    auto project = networked({{{2, 6}}, {{1, 6}}}, [](cDREVProject& p) {
        // Option and flow are both set on pass 1, the pass that receives the water, although the
        // water leaves from pass 2's concentrate.
        handPassOf(p, 1).RecircOption(2);
        handPassOf(p, 1).SideStream(4);
    });
    const xml::Document document = generate(project);
    EXPECT_EQ(streamList(document, 1), (std::vector<std::string>{"RawFeed 1", "InitialAdjustedFeed", "Stream2 2",
                                                                 "AdjustedFeed 3", "Concentrate 5", "Permeate 7"}));
    // The concentrate of pass 2 shows up on both sides of its split: 5A before it, then 6A to
    // disposal and R back to pass 1. The Concentrate entry between them has no number.
    EXPECT_EQ(streamList(document, 2), (std::vector<std::string>{"RawFeed 1A", "AdjustedFeed 3A", "Stream5A 5A",
                                                                 "Concentrate", "Stream6A 6A", "Permeate 7A", "StreamR R"}));
    // Pass 2's concentrate of 25: 4 back to the first pass, 21 to disposal.
    EXPECT_EQ(at(document, "/DREVresult/Pass[2]/PassStreams/StreamR", "Flow"), "4.00");
    EXPECT_EQ(at(document, "/DREVresult/Pass[2]/PassStreams/Stream6A", "Flow"), "21.00");
}

// A pass recycle that no box shows is none, as the flow network makes none of it: an
// option of pass 1 other than its box's (2), or any option of pass 2, with a flow. The
// document writes what it writes without it, and no recycle flow (SidestreamFlow 0).
TEST(PassStreams, APassRecycleThatNoBoxShowsIsNone) {
    const xml::Document plain = generate(networked({{{2, 6}}, {{1, 6}}}));
    for (int pass : {1, 2})
        for (int option = -1; option <= 4; ++option) {
            if (pass == 1 && option == 2) continue;
            auto project = handProject({{{2, 6}}, {{1, 6}}});
            handPassOf(*project, pass).RecircOption(static_cast<std::int16_t>(option));
            // A flow is given each time, so the option alone decides that there is no recycle.
            handPassOf(*project, pass).SideStream(4);
            runtime::BuildFlowNetwork(project->Proj_Cases()->Item(1));
            const xml::Document document = generate(project);
            for (int p = 1; p <= 2; ++p) {
                EXPECT_EQ(streamList(document, p), streamList(plain, p)) << "pass " << pass << ", option " << option;
                EXPECT_EQ(at(document, "/DREVresult/Pass[" + std::to_string(p) + "]/PassSummary/SidestreamFlow", "Value"),
                          "0.00");
            }
            EXPECT_EQ(document.selectNodes("/DREVresult/Pass[@HaveRecycle]").size(), 0U);
        }
}

// A recycle flow beyond what pass 2's concentrate gives (25 gpm) is held to it, as the
// Configuration tab shows it and the network makes it: the recycle 25, none to disposal.
TEST(PassStreams, APassRecycleBeyondPassTwosConcentrateIsHeldToIt) {
    auto project = networked({{{2, 6}}, {{1, 6}}}, [](cDREVProject& p) {
        handPassOf(p, 1).RecircOption(2);
        // Far more than pass 2 can supply, so the limit and not the entry must show. The summary
        // writes the held flow of 25 as well, not the number entered.
        handPassOf(p, 1).SideStream(1e6);
    });
    const xml::Document document = generate(project);
    EXPECT_EQ(at(document, "/DREVresult/Pass[1]/PassSummary/SidestreamFlow", "Value"), "25.00");
    EXPECT_EQ(at(document, "/DREVresult/Pass[2]/PassStreams/StreamR", "Flow"), "25.00");
    // 25 − 25 leaves nothing for disposal, but the stream stays in the list with a flow of zero,
    // because the split point itself exists.
    EXPECT_EQ(at(document, "/DREVresult/Pass[2]/PassStreams/Stream6A", "Flow"), "0.00");
}

// A stage recycle flow without its source is the last stage's recycle, as the network
// makes it: the document of the source given.
TEST(PassStreams, AStageRecycleWithoutItsSourceIsTheLastStages) {
    // None of these names a stage of a two-stage pass: zero, a negative number and one past the
    // end.
    for (int from : {0, -1, 3}) {
        // The lambda captures the source, so it cannot be passed to networked(), which takes a
        // plain function pointer. The two projects are therefore built step by step.
        const auto recycle = [from](cDREVProject& p) {
            handPassOf(p, 1).StageRecirc(true);
            handPassOf(p, 1).Stages()->Item(1)->RecircleStream()->Flow()->Value(12);
            handPassOf(p, 1).Stages()->Item(1)->RecircleFrom(static_cast<std::int16_t>(from));
        };
        auto project = handProject({{{2, 6}, {1, 6}}});
        recycle(*project);
        runtime::BuildFlowNetwork(project->Proj_Cases()->Item(1));
        auto fromLast = handProject({{{2, 6}, {1, 6}}});
        recycle(*fromLast);
        // Overwrites the bad source with the last stage before the network is built, so the two
        // projects differ in nothing but this setting.
        handPassOf(*fromLast, 1).Stages()->Item(1)->RecircleFrom(2);
        runtime::BuildFlowNetwork(fromLast->Proj_Cases()->Item(1));
        const xml::Document document = generate(project);
        EXPECT_EQ(streamList(document, 1), (std::vector<std::string>{"RawFeed 1", "InitialAdjustedFeed", "AdjustedFeed 3",
                                                                     "Stream4 4", "Stream5 5", "Concentrate 6", "Permeate 7"}))
            << "source " << from;
        // Comparing the whole text covers flows, flags and analyses as well, not only the list of
        // streams.
        EXPECT_EQ(document.toString(), generate(fromLast).toString()) << "source " << from;
    }
}

TEST(PassStreams, TwoPassesBlendingThePermeateOfTheFirst) {
    auto project = networked({{{2, 6}}, {{1, 6}}}, [](cDREVProject& p) {
        handSystem(p).BlendPermeate(true);
        handSystem(p).BlendPermeateFlow()->Value(6);
    });
    // System blend 1 joins the pass concentrates; blend 2 the bypass and the permeate.
    cDREVSys& system = handSystem(*project);
    // The pointers are compared, so the stream must be the very object in the network and not a
    // copy. That is why the flow set on the next line appears as StreamB. With one pass the blend
    // is convergence 1; here the joined concentrates come before it.
    EXPECT_EQ(GetPassStream(system, handPassOf(*project, 2), "B"), system.Convergences()->Item(2)->Feed1_Stream());
    system.Convergences()->Item(2)->Feed1_Stream()->Flow()->Value(6);
    const xml::Document document = generate(project);
    EXPECT_EQ(streamList(document, 1),
              (std::vector<std::string>{"RawFeed 1", "AdjustedFeed 3", "Concentrate 5", "Permeate 7"}));
    // The bypass and the blended product are listed with the last pass only, although the bypassed
    // water is pass 1's permeate.
    EXPECT_EQ(streamList(document, 2), (std::vector<std::string>{"RawFeed 1A", "Stream2A 2A", "AdjustedFeed 3A",
                                                                 "Concentrate 5A", "Permeate 7A", "StreamB B",
                                                                 "Stream8A 8A"}));
    EXPECT_EQ(at(document, "/DREVresult/Pass[2]/PassStreams/StreamB", "Flow"), "6.00");
}

// A recycle or blend switched on without a flow is none: the flow network makes no node
// for it, and the document writes none of its streams or flags, as for a design without
// it. (The stream search asked for a split point that was not there, "Subscript out of
// range"; with permeate blending beside it, it took the bypass's split for the recycle's.)
TEST(PassStreams, APartSwitchedOnWithoutAFlowIsNone) {
    using Configure = void (*)(cDREVProject&);
    // Does nothing, so that the loop can call besides for every row without checking for null.
    const Configure nothing = [](cDREVProject&) {};
    const Configure blending = [](cDREVProject& p) {
        handSystem(p).BlendPermeate(true);
        handSystem(p).BlendPermeateFlow()->Value(6);
    };
    // A row describes one design twice, without the part and with it switched on but lacking a
    // flow. The two documents must list the same streams.
    struct Case {
        const char* what;
        std::vector<std::vector<StageShape>> passes;
        Configure besides;      // the design with and without the part
        Configure switchedOn;   // the part, switched on without a flow
    };
    const Case cases[] = {
        {"pass recycle, flow 0", {{{2, 6}}, {{1, 6}}}, nothing,
         [](cDREVProject& p) { handPassOf(p, 1).RecircOption(2); }},
        {"pass recycle, flow 0, with blending", {{{2, 6}}, {{1, 6}}}, blending,
         [](cDREVProject& p) { handPassOf(p, 1).RecircOption(2); }},
        {"pass recycle, negative flow", {{{2, 6}}, {{1, 6}}}, nothing,
         [](cDREVProject& p) {
             // A negative flow counts as no flow, just like zero.
             handPassOf(p, 1).RecircOption(2);
             handPassOf(p, 1).SideStream(-4);
         }},
        {"stage recycle, flow 0", {{{2, 6}, {1, 6}}}, nothing,
         [](cDREVProject& p) {
             // The flow of the recycle stream is left unset. Switch and source alone must not
             // bring in streams 4 and 5 or the HaveRecycle flag.
             handPassOf(p, 1).StageRecirc(true);
             handPassOf(p, 1).Stages()->Item(1)->RecircleFrom(2);
         }},
        {"blending of one pass, flow 0", {{{2, 6}}}, nothing,
         [](cDREVProject& p) { handSystem(p).BlendPermeate(true); }},
        {"blending of two passes, flow 0", {{{2, 6}}, {{1, 6}}}, nothing,
         [](cDREVProject& p) { handSystem(p).BlendPermeate(true); }},
    };
    for (const Case& c : cases) {
        // The two projects are built separately, and each gets its network only after all its
        // settings are made, so nothing can leak from one into the other.
        auto without = handProject(c.passes);
        c.besides(*without);
        runtime::BuildFlowNetwork(without->Proj_Cases()->Item(1));
        auto with = handProject(c.passes);
        c.besides(*with);
        c.switchedOn(*with);
        runtime::BuildFlowNetwork(with->Proj_Cases()->Item(1));
        const xml::Document plain = generate(without);
        xml::Document document;
        // An error in one row is reported with the row's name and the loop goes on, so the
        // remaining designs are still tested. The continue is needed because the document is then
        // empty.
        try {
            document = generate(with);
        } catch (const std::exception& error) {
            ADD_FAILURE() << c.what << ": " << error.what();
            continue;
        }
        for (std::size_t pass = 1; pass <= c.passes.size(); ++pass)
            EXPECT_EQ(streamList(document, static_cast<int>(pass)), streamList(plain, static_cast<int>(pass)))
                << c.what << ", pass " << pass;
        // The flag is checked apart from the streams because it is an attribute of the pass, which
        // streamList does not show.
        EXPECT_EQ(document.selectNodes("/DREVresult/Pass[@HaveRecycle]").size(), 0U) << c.what;
    }
}

TEST(GetPassStream, CodesThatNameNoStream) {
    auto project = networked({{{2, 6}}, {{1, 6}}});
    cDREVSys& system = handSystem(*project);
    cSystemPass& first = handPassOf(*project, 1);
    // An unknown code gives null and no error. So do B and 8 on a pass that is not the last, so
    // callers must test the result before using it.
    EXPECT_EQ(GetPassStream(system, first, "9"), nullptr);
    EXPECT_EQ(GetPassStream(system, first, "B"), nullptr);   // not the last pass
    EXPECT_EQ(GetPassStream(system, first, "8"), nullptr);
    // With no recycle and no bypass there is nothing between raw and adjusted feed, so code 2
    // falls back to the pass's own feed stream.
    EXPECT_EQ(GetPassStream(system, first, "2"), first.feed_stream());
    EXPECT_EQ(GetPassStream(system, first, "3"), first.Stages()->Item(1)->feed_stream());
    EXPECT_EQ(GetPassStream(system, first, "5"), first.Stages()->Item(1)->Concentrate_Stream());
    // The code is passed without the A that the document shows for pass 2; the pass argument
    // already tells which one is meant.
    EXPECT_EQ(GetPassStream(system, handPassOf(*project, 2), "8"), system.permeate_stream());
    // No split point for a stage recycle that the network does not have.
    EXPECT_EQ(errorNumberOf([&] { GetPassStream(system, first, "4"); }), err::SubscriptOutOfRange);
}

}  // namespace
}  // namespace drev::report::testing
