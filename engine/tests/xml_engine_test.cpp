// The engine end to end: system documents in, result documents out.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <functional>
#include <cmath>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/factory.h"
#include "drev/base/number_text.h"
#include "drev/base/xml.h"
#include "drev/engine/flowsheet.h"
#include "drev/engine/stage_unit.h"
#include "drev/engine/xml_engine.h"
#include "drev/test/conservation_engine.h"
#include "plant_test_support.h"

namespace drev::engine {
namespace {

using namespace plant_testing;
using test::conservation::InMemory;
using test::conservation::RecycleLoop;
using test::conservation::ResultWaters;
using test::conservation::Water;

xml::Document run(const xml::Document& doc, UserHost* host = nullptr) {
    XMLEngine engine(host);
    return engine.RunSystem(doc);
}

xml::Document run(const std::string& text, UserHost* host = nullptr) { return run(xml::Document::parse(text), host); }

std::vector<std::string> childNames(const xml::Node& node) {
    std::vector<std::string> names;
    for (const xml::Node& child : node.childElements()) names.push_back(child.name());
    return names;
}

// Balances of every element, the vessel and the stage of one stage element of a result
// of the system document `ran` (whose solute vector gives the molar masses).
void expectStageBalances(const xml::Document& ran, const xml::Document& result, const xml::Node& stage) {
    const ResultWaters water(ran);
    const std::string id = stage.attribute("id");
    const xml::Node vessel = stage.firstChildElement("pressureVessel");
    xml::Node feed = vessel.firstChildElement("feed");
    int k = 0;
    for (const xml::Node& element : vessel.childElements()) {
        if (element.name() != "element") continue;
        const xml::Node concentrate = element.firstChildElement("concentrate");
        test::conservation::expectBalance(water(feed), water(element.firstChildElement("permeate")), water(concentrate),
                                          id + " element " + std::to_string(++k), InMemory);
        // The feed channel loses pressure: the concentrate never leaves above the feed.
        EXPECT_LE(streamValues(concentrate).pressure, streamValues(feed).pressure + 1e-9) << id << " element " << k;
        feed = concentrate;
    }
    test::conservation::expectBalance(water(vessel.firstChildElement("feed")), water(vessel.firstChildElement("permeate")),
                                      water(vessel.firstChildElement("concentrate")), id + " vessel", InMemory);
    const auto declared = [&](const char* end) {
        return water.declared(result, stage.firstChildElement(end).attribute("stream"));
    };
    test::conservation::expectBalance(declared("feed"), declared("permeate"), declared("concentrate"), id + " stage",
                                      InMemory);
}

// ------------------------------------------------------------------ documents without units

TEST(XmlEngine, DocumentWithoutUnitsListsEveryStreamInDocumentOrder) {
    SmallPlant plant;
    plant.units = "<stream id=\"zz\"/><stream id=\"aa\"/>";
    const xml::Document result = run(plant.text());
    const xml::Node root = result.root();
    EXPECT_EQ(root.name(), "system");
    EXPECT_EQ(root.attribute("Name"), "small  iter: 0  err: 0");
    EXPECT_EQ(childNames(root),
              (std::vector<std::string>{"stream", "stream", "stream", "stream", "stream", "feed", "permeate", "concentrate"}));
    std::vector<std::string> ids;
    for (const xml::Node& s : root.selectNodes("stream")) ids.push_back(s.attribute("id"));
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3", "zz", "aa"}));
    EXPECT_EQ(single(result, "/system/feed").attribute("stream"), "1");
    EXPECT_EQ(single(result, "/system/permeate").attribute("stream"), "2");
    EXPECT_EQ(single(result, "/system/concentrate").attribute("stream"), "3");

    // The feed keeps the values it was given; a declared stream that no unit reaches
    // keeps the zeros of a new stream.
    const StreamValues feed = declaredStream(result, "1");
    EXPECT_EQ(feed.flow, 100);
    EXPECT_EQ(feed.pH, 7.6);
    EXPECT_EQ(feed.concentration.at("NA"), 560);
    EXPECT_EQ(feed.concentration.at("H2BO3"), 0);
    EXPECT_GT(feed.osmoticPressure, 0);
    const StreamValues idle = declaredStream(result, "aa");
    EXPECT_EQ(idle.flow, 0);
    EXPECT_EQ(idle.osmoticPressure, 0);
    // Stream values in the order of the table, solutes in the order of the solute vector.
    EXPECT_EQ(childNames(single(result, "/system/stream[@id='1']")),
              (std::vector<std::string>{"flow", "pH", "pressure", "temperature", "osmoticPressure", "solutes"}));
    EXPECT_EQ(single(result, "/system/stream[@id='1']/solutes/solute[1]").attribute("name"), "NA");
    EXPECT_EQ(single(result, "/system/stream[@id='1']/solutes/solute[12]").attribute("name"), "SIO2");
    EXPECT_EQ(single(result, "/system/stream[@id='1']/flow").text(), " 100");
}

TEST(XmlEngine, UnitElementsOfTheResult) {
    SmallPlant plant;
    plant.streams = 6;
    plant.permeate = "5";
    plant.concentrate = "4";
    plant.units = "<pHadjust id=\"P1 pH\"><feed stream=\"1\"/><output stream=\"2\"/>"
                  "<adjustment pH=\"6.8\" DosingChem=\"H2SO4\"/><degasifier DegasType=\"0\" DegasAmount=\"0\"/></pHadjust>" +
                  divergenceText("D", 2, 3, 6, 20) + stageText("P1 S1", 3, 5, 4, 2, 3, "<fixedPump boost=\"150\" efficiency=\"0\"/>");
    const xml::Document ran = xml::Document::parse(plant.text());
    const xml::Document result = run(ran);
    EXPECT_EQ(childNames(result.root()),
              (std::vector<std::string>{"stream", "stream", "stream", "stream", "stream", "stream", "pHadjust",
                                        "divergence", "stage", "feed", "permeate", "concentrate"}));

    const xml::Node adjust = single(result, "/system/pHadjust");
    EXPECT_EQ(childNames(adjust), (std::vector<std::string>{"feed", "output", "adjustment"}));
    const xml::Node adjustment = adjust.firstChildElement("adjustment");
    EXPECT_EQ(adjustment.attribute("pH"), " 6.8");
    EXPECT_EQ(adjustment.attribute("DosingChem"), "H2SO4");
    EXPECT_GT(attributeNumber(adjustment, "DosingAmount"), 0);
    EXPECT_NEAR(declaredStream(result, "2").pH, 6.8, 1e-12);

    const xml::Node split = single(result, "/system/divergence");
    EXPECT_EQ(childNames(split), (std::vector<std::string>{"feed", "output1", "output2"}));
    EXPECT_EQ(split.firstChildElement("output2").attribute("stream"), "6");
    EXPECT_EQ(split.firstChildElement("output2").attribute("flow"), " 20");

    // A fixed pump: no variablePump; the efficiency 0 is written as given and the power
    // taken with 0.8.
    const xml::Node stage = single(result, "/system/stage");
    EXPECT_EQ(childNames(stage), (std::vector<std::string>{"feed", "permeate", "concentrate", "pressureDropInPlumbing",
                                                           "permeateBackPressure", "numberOfPressureVessels",
                                                           "boostPressure", "pumpEfficiency", "pumpPower",
                                                           "pressureVessel"}));
    EXPECT_EQ(stage.firstChildElement("numberOfPressureVessels").text(), " 2");
    EXPECT_EQ(stage.firstChildElement("pumpEfficiency").text(), " 0");
    EXPECT_NEAR(number(stage.firstChildElement("pumpPower")), 80 * 150 / (0.8 * 1714 * 1.341), 1e-12);
    const xml::Node vessel = stage.firstChildElement("pressureVessel");
    EXPECT_EQ(childNames(vessel),
              (std::vector<std::string>{"feed", "element", "element", "element", "permeate", "concentrate"}));
    const xml::Node first = vessel.firstChildElement("element");
    EXPECT_EQ(first.attribute("elementConstruction"), "EC");
    EXPECT_EQ(first.attribute("membrane"), "BW");
    EXPECT_EQ(childNames(first), (std::vector<std::string>{"permeate", "concentrate"}));
    // The vessel works on a share of the stage feed: 80 gpm over 2 vessels.
    EXPECT_EQ(streamValues(vessel.firstChildElement("feed")).flow, 40);
    expectStageBalances(ran, result, stage);
}

// ------------------------------------------------------------------ one stage with a feed pump

class OneStagePlant : public ::testing::Test {
protected:
    static double setpoint(const xml::Document& doc) {
        return attributeNumber(single(doc, "/system/stage/variablePump"), "setpoint");
    }
};

TEST_F(OneStagePlant, ReachesTheSetPointWithClosedBalancesAt15C) {
    const xml::Document doc = loadSample("one_stage_brackish.xml");
    ASSERT_EQ(number(doc, "/system/feed/temperature"), 15);
    const double sp = setpoint(doc);
    ASSERT_NEAR(sp / number(doc, "/system/feed/flow"), 0.75, 1e-12);  // 75 % recovery

    const xml::Document result = run(doc);
    const double permeate = declaredStream(result, "2").flow;
    // The controller's tolerance 0.01 % closes the loop at |SP − q| / (q + SP) < 1e-4.
    EXPECT_LT(std::fabs(sp - permeate) / (permeate + sp), 1e-4);

    const xml::Node stage = single(result, "/system/stage");
    expectStageBalances(doc, result, stage);
    // The stage permeate leaves at the back pressure.
    EXPECT_EQ(declaredStream(result, "2").pressure, number(stage.firstChildElement("permeateBackPressure")));

    // Pump power, kW = Q · boost / (efficiency · 1714 · 1.341) with Q the stage feed in gpm.
    const double boost = number(stage.firstChildElement("boostPressure"));
    const double efficiency = number(stage.firstChildElement("pumpEfficiency"));
    EXPECT_EQ(efficiency, 0.8);
    EXPECT_NEAR(number(stage.firstChildElement("pumpPower")),
                declaredStream(result, "1").flow * boost / (efficiency * 1714 * 1.341), 1e-12);
    // The controller's tuning: P = 0.015 / (membrane area × A value) of the loop, i = 6 P.
    const xml::Node pump = stage.firstChildElement("variablePump");
    EXPECT_NEAR(attributeNumber(pump, "p"), 0.015 / (4 * 6 * 1.15e-4 * 37.16), 1e-12);
    EXPECT_NEAR(attributeNumber(pump, "i"), 6 * attributeNumber(pump, "p"), 1e-12);
    EXPECT_EQ(attributeNumber(pump, "d"), 0);
    EXPECT_FALSE(pump.hasAttribute("setpointMissed"));
    // Brackish water at 75 % recovery: a boost between 100 and 400 psi is plausible.
    EXPECT_GT(boost, 100);
    EXPECT_LT(boost, 400);
}

// The tolerance factor reaches the pump: at 0.01 its loop closes within 1e-6 of the set
// point instead of 1e-4, and the program's result lies within its own band of that
// tight solution.
TEST_F(OneStagePlant, ATighterToleranceFactorClosesTheLoopCloserToTheSetPoint) {
    const xml::Document doc = loadSample("one_stage_brackish.xml");
    const double sp = setpoint(doc);
    XMLEngine tight;
    tight.ToleranceFactor = 0.01;
    const double q = declaredStream(tight.RunSystem(doc), "2").flow;
    EXPECT_LT(std::fabs(sp - q) / (q + sp), 1e-6);

    const double permeate = declaredStream(run(doc), "2").flow;
    EXPECT_NEAR(permeate, q, 2e-4 * q);   // |SP − q| / (q + SP) < 1e-4 is 2e-4 of q
}

TEST_F(OneStagePlant, ConcentratePressureFallsAlongTheVessel) {
    const xml::Document result = run(loadSample("one_stage_brackish.xml"));
    const xml::Node vessel = single(result, "/system/stage/pressureVessel");
    double previous = number(vessel.selectSingleNode("feed/pressure"));
    int count = 0;
    for (const xml::Node& pressure : vessel.selectNodes("element/concentrate/pressure")) {
        EXPECT_LT(number(pressure), previous);
        previous = number(pressure);
        ++count;
    }
    EXPECT_EQ(count, 6);
    // The vessel's concentrate is the last element's.
    EXPECT_EQ(number(vessel.selectSingleNode("concentrate/pressure")), previous);
}

TEST_F(OneStagePlant, WarmerWaterNeedsLessPumpPressure) {
    xml::Document cold = loadSample("one_stage_brackish.xml");
    xml::Document warm = loadSample("one_stage_brackish.xml");
    setText(warm, "/system/feed/temperature", 25);
    const double coldBoost = number(run(cold), "/system/stage/boostPressure");
    const double warmBoost = number(run(warm), "/system/stage/boostPressure");
    // Water permeability rises about 3 % per °C: ten degrees save well over 10 %.
    EXPECT_LT(warmBoost, 0.9 * coldBoost);
}

// ------------------------------------------------------------------ two stages, recycle, blending

// Feed 100 gpm; a bypass of 10 gpm around the pass blended into the product; 15 gpm of
// the second stage's concentrate recycled to the first stage's feed; the feed pump
// holds the pass permeate (both stages blended) at 60 gpm.
std::string stageRecycleAndBlending() {
    SmallPlant plant;
    plant.streams = 12;
    plant.permeate = "12";
    plant.concentrate = "10";
    plant.units = divergenceText("S1 D1", 1, 2, 3, 10) + convergenceText("P1 C1", 2, 9, 4) +
                  stageText("P1 S1", 4, 5, 6, 2, 6,
                            "<variablePump stream=\"11\" setpoint=\"60\" tolerance=\"0.01\" efficiency=\"0.8\"/>") +
                  stageText("P1 S2", 6, 7, 8, 1, 6, "<fixedPump boost=\"20\" efficiency=\"0.75\"/>") +
                  divergenceText("P1 D1", 8, 10, 9, 15) + convergenceText("P1 C2", 5, 7, 11) +
                  convergenceText("S1 C1", 11, 3, 12);
    return plant.text();
}

// Stage 1 takes back 5 gpm of its own concentrate: the recycle loop starts at the blend
// point ahead of it and closes at the split behind it, inside the loop of its pump, which
// holds the pass permeate (both stages' permeate blended) at 60 gpm.
std::string stageOwnRecycle() {
    SmallPlant plant;
    plant.streams = 9;
    plant.permeate = "9";
    plant.concentrate = "8";
    plant.units = convergenceText("P1 C1", 1, 6, 2) +
                  stageText("P1 S1", 2, 3, 4, 2, 3,
                            "<variablePump stream=\"9\" setpoint=\"60\" tolerance=\"0.01\" efficiency=\"0.8\"/>") +
                  divergenceText("P1 D1", 4, 5, 6, 5) + stageText("P1 S2", 5, 7, 8, 1, 3) +
                  convergenceText("P1 C2", 3, 7, 9);
    return plant.text();
}

// A pump waits for its flow to settle only where another loop runs inside its own (it
// starts or ends within the pump's loop): not in the two-stage sample, not where a recycle
// loop runs round the whole pump loop (the second stage's concentrate back to the pass
// feed, computed after the pass permeate), but where stage 1 takes back its own concentrate.
TEST(TwoStagePlant, OnlyAPumpWithALoopInsideItsOwnWaitsForSettling) {
    struct Case {
        const char* name;
        xml::Document document;
        bool waits;
    };
    const Case cases[] = {{"two stages", loadSample("two_stage_brackish.xml"), false},
                          {"recycle round the pump loop", xml::Document::parse(stageRecycleAndBlending()), false},
                          {"stage 1's own recycle", xml::Document::parse(stageOwnRecycle()), true}};
    for (const Case& c : cases) {
        colComponents components;
        ROSystem system(components);
        XMLEngine::ReadDocument(c.document.root(), system);
        system.SetCalcOrder();
        int pumps = 0;
        for (const auto& unit : system.Units()) {
            if (unit->ClassName() != "Stage" || !static_cast<Stage&>(*unit).Pump) continue;
            ++pumps;
            EXPECT_EQ(static_cast<Stage&>(*unit).Pump->WaitsForSettling, c.waits) << c.name;
        }
        EXPECT_EQ(pumps, 1) << c.name;
    }
}

TEST(TwoStagePlant, CalculationOrderAndLoopMarks) {
    const xml::Document doc = xml::Document::parse(stageRecycleAndBlending());
    colComponents components;
    ROSystem system(components);
    XMLEngine::ReadDocument(doc.root(), system);
    system.SetCalcOrder();
    std::vector<std::string> order;
    for (const CalcUnit& entry : *system.CalcOrder())
        order.push_back(std::string(entry.Cobject->ClassName()) + " " + entry.Cobject->ID);
    // Breadth-first from the feed: the fixed-flow branch of a split first; the recycle
    // blend point is taken last (pass 3) and opens the recycle loop; the stage with the
    // variable pump waits until nothing else can proceed.
    EXPECT_EQ(order, (std::vector<std::string>{
                         "Stream 1", "Divergence S1 D1", "Stream 3", "Stream 2", "Convergence P1 C1", "Stream 4",
                         "Stage P1 S1", "Stream 5", "Stream 6", "Stage P1 S2", "Stream 7", "Convergence P1 C2",
                         "Stream 8", "Stream 11", "Convergence S1 C1", "Divergence P1 D1", "Stream 12",
                         "Stream 9", "Stream 10"}));
    const colCalcOrder& entries = *system.CalcOrder();
    EXPECT_EQ(entries.Item(5).EndStream->ID, "9");   // the recycle closes the blend loop
    EXPECT_EQ(entries.Item(7).EndStream->ID, "11");  // the pass permeate closes the pump loop
    EXPECT_EQ(entries.Item(14).BeginCount(), 1);
    EXPECT_EQ(entries.Item(14).BeginLoop(1), 7);
    EXPECT_EQ(entries.Item(18).BeginCount(), 1);
    EXPECT_EQ(entries.Item(18).BeginLoop(1), 5);
    EXPECT_TRUE(system.StreamList().Item("9").EndLoop);
    int marked = 0;
    for (const CalcUnit& entry : entries) marked += entry.BeginCount() + (entry.EndStream ? 1 : 0);
    EXPECT_EQ(marked, 4);
    // The pump loop holds both stages: 2 + 1 vessels of 6 elements of 37.16 m².
    const Stage& first = static_cast<const Stage&>(*entries.Item(7).Cobject);
    EXPECT_NEAR(first.Pump->P, 0.015 / (3 * 6 * 1.15e-4 * 37.16), 1e-12);
}

TEST(TwoStagePlant, LoopsCloseAndEveryBlendAndSplitPointBalances) {
    const xml::Document ran = xml::Document::parse(stageRecycleAndBlending());
    const xml::Document result = run(ran);
    const ResultWaters water(ran);
    // Units in calculation order.
    std::vector<std::string> units;
    for (const xml::Node& child : result.root().childElements())
        if (child.name() != "stream" && child.hasAttribute("id")) units.push_back(child.attribute("id"));
    EXPECT_EQ(units, (std::vector<std::string>{"S1 D1", "P1 C1", "P1 S1", "P1 S2", "P1 C2", "S1 C1", "P1 D1"}));

    // The pump loop: the pass permeate at its set point.
    EXPECT_LT(std::fabs(60 - declaredStream(result, "11").flow) / (60 + declaredStream(result, "11").flow), 1e-4);
    // Split points: exact. Blend points: exact, except the recycle blend, whose outflow is
    // the mix with the recycle of the previous pass and closes at the loop's 1 %.
    for (const xml::Node& split : result.root().selectNodes("divergence")) {
        const auto at = [&](const char* child) { return split.firstChildElement(child).attribute("stream"); };
        test::conservation::expectBalance(water.declared(result, at("feed")), water.declared(result, at("output1")),
                                          water.declared(result, at("output2")), split.attribute("id"), InMemory);
        EXPECT_EQ(declaredStream(result, at("output2")).flow, attributeNumber(split.firstChildElement("output2"), "flow"));
    }
    for (const xml::Node& blend : result.root().selectNodes("convergence")) {
        const auto at = [&](const char* child) {
            return water.declared(result, blend.firstChildElement(child).attribute("stream"));
        };
        const bool recycle = blend.attribute("id") == "P1 C1";
        test::conservation::expectBalance(std::vector<Water>{at("feed1"), at("feed2")}, std::vector<Water>{at("output")},
                                          blend.attribute("id"), recycle ? RecycleLoop : InMemory);
    }
    for (const xml::Node& stage : result.root().selectNodes("stage")) expectStageBalances(ran, result, stage);
    // The recycle stream is the fixed 15 gpm; the system balance closes within the loop's 1 %.
    EXPECT_EQ(declaredStream(result, "9").flow, 15);
    test::conservation::expectBalance(water.declared(result, "1"), water.declared(result, "12"),
                                      water.declared(result, "10"), "system", RecycleLoop);
}

// ------------------------------------------------------------------ errors

struct DocumentFault {
    const char* name;
    std::string document;
    long number;
};

std::string withUnits(const std::string& units, int streams = 3) {
    SmallPlant plant;
    plant.streams = streams;
    plant.units = units;
    return plant.text();
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) ADD_FAILURE() << "no " << from;
    else text.replace(at, from.size(), to);
    return text;
}

TEST(XmlEngineErrors, FaultyDocumentsFailWithTheirNumbers) {
    const std::string plain = withUnits(stageText("P1 S1", 1, 2, 3, 1, 1, "<fixedPump boost=\"150\" efficiency=\"0.8\"/>"));
    const std::vector<DocumentFault> faults = {
        {"stream used but never declared", withUnits(stageText("P1 S1", 1, 2, 7, 1, 1)), err::InvalidArgument},
        {"solute declared twice in another letter case",
         replaced(plain, R"(<solute name="SIO2")", R"(<solute name="Ca" ionicCharge="2" molecularWeight="40"/><solute name="SIO2")"),
         err::DuplicateKey},
        {"ionicCharge not a whole number", replaced(plain, R"(name="NA" ionicCharge="1")", R"(name="NA" ionicCharge="x")"),
         err::TypeMismatch},
        {"ionicCharge empty", replaced(plain, R"(name="NA" ionicCharge="1")", R"(name="NA" ionicCharge="")"),
         err::TypeMismatch},
        {"pressure vessel without element",
         replaced(plain, R"(<element elementConstruction="EC" membrane="BW"/>)", ""), err::SubscriptOutOfRange},
        {"membrane never declared", replaced(plain, R"(membrane="BW"/>)", R"(membrane="XX"/>)"), err::InvalidArgument},
        {"B value of an undeclared solute", replaced(plain, R"(<Bvalue name="NA")", R"(<Bvalue name="K")"),
         err::InvalidArgument},
        {"number of vessels out of range",
         replaced(plain, "<numberOfPressureVessels>1<", "<numberOfPressureVessels>40000<"), err::Overflow},
        {"no feed element", replaced(replaced(plain, "<feed stream=\"1\">", "<feedx stream=\"1\">"), "</feed>", "</feedx>"),
         err::InvalidArgument},
        {"stream declared before the solute vector",
         replaced(plain, "<soluteVector>", "<stream id=\"early\"/><soluteVector>"), err::InvalidArgument},
        {"stream named as the feed of two units",
         withUnits(stageText("P1 S1", 1, 2, 3, 1, 1) + divergenceText("D", 1, 4, 5, 10), 5), err::InvalidArgument},
        {"unit that the feed cannot reach",
         withUnits(stageText("P1 S1", 1, 2, 3, 1, 1, "<fixedPump boost=\"150\" efficiency=\"0.8\"/>") +
                       stageText("P1 S2", 4, 5, 6, 1, 1),
                   6),
         err::InvalidArgument},
        {"negative fixed flow at a split point", withUnits(divergenceText("D", 1, 2, 3, -5)), err::InvalidArgument},
        {"one stream as both inflows of a blend point", withUnits(convergenceText("C", 1, 1, 2)), err::InvalidArgument},
    };
    for (const DocumentFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        const Error e = raised([&] { run(fault.document); });
        EXPECT_EQ(e.Number, fault.number) << e.Description;
        EXPECT_FALSE(e.Description.empty());
    }
}

// A vessel of no elements (a count of 0, which a project file may hold) is refused at the
// engine's door, naming its stage.
TEST(XmlEngineErrors, AVesselWithoutElementsIsRefusedNamingItsStage) {
    const std::string document =
        withUnits(stageText("P1 S1", 1, 2, 3, 1, 0, "<fixedPump boost=\"150\" efficiency=\"0.8\"/>"));
    const Error e = raised([&] { run(document); });
    EXPECT_EQ(e.Number, err::SubscriptOutOfRange);
    EXPECT_EQ(e.Source, "RunSystem");
    EXPECT_EQ(e.Description, "The pressure vessel of the stage 'P1 S1' holds no element.");
}

// Values that no unit can work with are refused while the document is read, with the
// unit, the field and the value; those that the units give a meaning are calculated.
TEST(XmlEngineErrors, ImpossibleValuesAreRefusedNamingUnitFieldAndValue) {
    auto variable = [](const std::string& setpoint, const std::string& efficiency) {
        return withUnits(stageText("P1 S1", 1, 2, 3, 1, 1,
                                   "<variablePump stream=\"2\" setpoint=\"" + setpoint + "\" tolerance=\"0.01\" efficiency=\"" +
                                       efficiency + "\"/>"));
    };
    auto fixed = [](const std::string& efficiency) {
        return withUnits(stageText("P1 S1", 1, 2, 3, 1, 1,
                                   "<fixedPump boost=\"150\" efficiency=\"" + efficiency + "\"/>"));
    };
    auto feed = [&](double temperature, const std::string& pH) {
        SmallPlant plant;
        plant.temperature = temperature;
        plant.units = stageText("P1 S1", 1, 2, 3, 1, 1, "<fixedPump boost=\"150\" efficiency=\"0.8\"/>");
        return replaced(plant.text(), "<pH>7.6</pH>", "<pH>" + pH + "</pH>");
    };
    struct Impossible {
        std::string document;
        std::string description;
    } cases[] = {
        {variable("-90", "0.8"),
         "The set point of the variable pump of the stage 'P1 S1' is -90 gpm: a set point must be above 0."},
        {variable("0", "0.8"), "The set point of the variable pump of the stage 'P1 S1' is 0 gpm"},
        {variable("none", "0.8"), "The set point of the variable pump of the stage 'P1 S1' is 0 gpm"},
        {fixed("-0.8"),
         "The pump efficiency of the stage 'P1 S1' is -0.8: an efficiency is a fraction between 0 and 1 (0 stands "
         "for 0.8)."},
        {variable("50", "80"), "The pump efficiency of the stage 'P1 S1' is 80:"},
        {feed(25, "-5"), "The pH of the system feed is -5: it must lie above 0 and below 14 (the pH of a water)."},
        {feed(25, "14.2"), "The pH of the system feed is 14.2:"},
        // A pH of 0 is no water's (the program's feed fields refuse it too): it is refused,
        // not taken as 7 nor started from as 1 mol/L of acid that the analysis does not hold.
        {feed(25, "0"), "The pH of the system feed is 0: it must lie above 0 and below 14"},
        {feed(25, "14"), "The pH of the system feed is 14:"},
        {feed(100, "7.6"),
         "The temperature of the system feed is 100 °C: it must lie from 0 up to, not including, 100 °C (liquid "
         "water, as the engine calculates it)."},
        {feed(-0.5, "7.6"), "The temperature of the system feed is -0.5 °C:"},
    };
    for (const Impossible& c : cases) {
        const Error e = raised([&] { run(c.document); });
        EXPECT_EQ(e.Number, err::InvalidArgument) << e.Description;
        EXPECT_EQ(e.Source, "RunSystem");
        EXPECT_EQ(e.Description.rfind(c.description, 0), 0u) << e.Description;
    }

    // An efficiency of 0 stands for 0.8, one of 1 is a perfect pump; a feed at exactly 0 °C
    // and one at 99.9 °C are calculated.
    for (const std::string& document : {fixed("0"), fixed("1"), variable("50", "1")}) {
        const xml::Document result = run(document);
        EXPECT_TRUE(result.selectSingleNode("/system/stage[@id='P1 S1']/pumpPower"));
    }
    EXPECT_EQ(declaredStream(run(feed(0, "7.6")), "1").temperature, 0.0);
    EXPECT_EQ(declaredStream(run(feed(99.9, "7.6")), "1").temperature, 99.9);
}

// Values outside their physical range are refused at the engine's door, naming the unit
// or element, the field, the value and the range: no plausible-looking result is
// calculated from them, and none takes long to refuse.
TEST(XmlEngineErrors, ValuesOutsideTheirPhysicalRangeAreRefused) {
    const std::string plain = withUnits(stageText("P1 S1", 1, 2, 3, 1, 1, "<fixedPump boost=\"150\" efficiency=\"0.8\"/>"));
    const std::string pumped = withUnits(
        stageText("P1 S1", 1, 2, 3, 1, 1, "<variablePump stream=\"2\" setpoint=\"20\" tolerance=\"0.01\" efficiency=\"0.8\"/>"));
    struct OutOfRange {
        const char* name;
        std::string document;
        std::string description;   // how the message begins
    };
    const std::vector<OutOfRange> cases = {
        {"negative fouling factor", replaced(plain, "<foulingFactor>0.85<", "<foulingFactor>-1<"),
         "The fouling factor of membrane 'BW' is -1: it must lie above 0 and at most 2 (1 for a membrane as new)."},
        {"fouling factor 0", replaced(plain, "<foulingFactor>0.85<", "<foulingFactor>0<"),
         "The fouling factor of membrane 'BW' is 0:"},
        {"fouling factor 1e300", replaced(plain, "<foulingFactor>0.85<", "<foulingFactor>1e300<"),
         "The fouling factor of membrane 'BW' is 1E+300:"},
        {"A value 0", replaced(plain, "<Avalue>1.15E-04<", "<Avalue>0<"),
         "The A value of membrane 'BW' is 0 gpm/(ft²·psi): it must lie above 0 and at most 0.01 gpm/(ft²·psi)"},
        {"negative B value", replaced(plain, R"(<Bvalue name="NA" value="3.3E-05"/>)", R"(<Bvalue name="NA" value="-1E-05"/>)"),
         "The B value of 'NA' in the Na water of membrane 'BW' is -1E-05 gpm/ft²:"},
        {"brine-channel thickness of 0.1 m", replaced(plain, "<brineThickness>0.00071<", "<brineThickness>0.1<"),
         "The brine-channel thickness of element construction 'EC' is 0.1 m: it must lie from 0.0001 to 0.005 m (a "
         "feed spacer of 0.1 to 5 mm)."},
        {"membrane area 1e300", replaced(plain, "<effectiveSurfaceArea>37.16<", "<effectiveSurfaceArea>1e300<"),
         "The membrane area of element construction 'EC' is 1E+300 m²:"},
        {"bypass above 1", replaced(plain, "<avgLengthFactor>", "<bypassFlowFactor>1.5</bypassFlowFactor><avgLengthFactor>"),
         "The bypass flow factor of element construction 'EC' is 1.5: it must lie from 0 to 1."},
        {"no permeate tube with permeate-side losses", replaced(plain, "<PWTID>1<", "<PWTID>0<"),
         "The permeate tube inner diameter of element construction 'EC' is 0 in: it must lie above 0 and at most 12 in"},
        {"molecular weight 0", replaced(plain, R"(name="NA" ionicCharge="1" molecularWeight="22.99")",
                                        R"(name="NA" ionicCharge="1" molecularWeight="0")"),
         "The molecular weight of solute 'NA' is 0 g/mol:"},
        {"diffusion constant 0", replaced(plain, R"(molecularWeight="22.99" diffusionConstant="1.334")",
                                          R"(molecularWeight="22.99" diffusionConstant="0")"),
         "The diffusion constant of solute 'NA' is 0 E-9 m²/s:"},
        {"charge 11", replaced(plain, R"(name="NA" ionicCharge="1")", R"(name="NA" ionicCharge="11")"),
         "The ionic charge of solute 'NA' is 11: it must lie from -10 to 10."},
        {"negative feed flow", replaced(plain, "<flow>" + WriteNumber(100) + "<", "<flow>-5<"),
         "The flow of the system feed is -5 gpm: it must lie from 0 to 10000000 gpm"},
        {"negative feed pressure", replaced(plain, "<pressure>0<", "<pressure>-10<"),
         "The pressure of the system feed is -10 psi: it must lie from 0 to 10000 psi"},
        {"negative concentration", replaced(plain, R"(<solute name="CA" concentration="80"/>)",
                                            R"(<solute name="CA" concentration="-1000"/>)"),
         "The concentration of 'CA' in the system feed is -1000 mg/L: it must lie from 0 to 1000000 mg/L"},
        {"concentration of 1e300", replaced(plain, R"(<solute name="CL" concentration="860"/>)",
                                            R"(<solute name="CL" concentration="1e300"/>)"),
         "The concentration of 'CL' in the system feed is 1E+300 mg/L:"},
        {"pump pressure of 1e300", replaced(plain, "boost=\"150\"", "boost=\"1e300\""),
         "The boost of the fixed pump of the stage 'P1 S1' is 1E+300 psi: it must lie from 0 to 10000 psi"},
        // A permeate drawn off by suction may stand below the atmosphere, never below a full vacuum.
        {"back pressure below a full vacuum", replaced(plain, "<permeateBackPressure>0<", "<permeateBackPressure>-15<"),
         "The permeate back pressure of the stage 'P1 S1' is -15 psi: it must lie from -14.7 to 10000 psi"},
        {"negative plumbing drop", replaced(plain, "<pressureDropInPlumbing>5<", "<pressureDropInPlumbing>-5<"),
         "The pressure drop in the plumbing of the stage 'P1 S1' is -5 psi:"},
        {"set point of 1e300", replaced(pumped, "setpoint=\"20\"", "setpoint=\"1e300\""),
         "The set point of the variable pump of the stage 'P1 S1' is 1E+300 gpm:"},
        {"negative pump tolerance", replaced(pumped, "tolerance=\"0.01\"", "tolerance=\"-0.01\""),
         "The tolerance of the variable pump of the stage 'P1 S1' is -0.01 %: it must lie from 1E-12 to 100 %"},
        // A loop asked to close more tightly than a number can tell never closes: it jumped
        // back 2000 times before the engine gave up.
        {"pump tolerance of 0", replaced(pumped, "tolerance=\"0.01\"", "tolerance=\"0\""),
         "The tolerance of the variable pump of the stage 'P1 S1' is 0 %: it must lie from 1E-12 to 100 % (a number "
         "holds 16 digits: a tighter loop never closes)."},
        {"fouling factor above 2", replaced(plain, "<foulingFactor>0.85<", "<foulingFactor>2.5<"),
         "The fouling factor of membrane 'BW' is 2.5: it must lie above 0 and at most 2 (1 for a membrane as new)."},
    };
    for (const OutOfRange& c : cases) {
        SCOPED_TRACE(c.name);
        const Error e = raised([&] { run(c.document); });
        EXPECT_EQ(e.Number, err::InvalidArgument) << e.Description;
        EXPECT_EQ(e.Source, "RunSystem");
        EXPECT_EQ(e.Description.rfind(c.description, 0), 0u) << e.Description;
    }
}

// The system documents that the fuzzing found taking a second or more (a feed channel of
// 2 to 40 cm) are refused at once.
TEST(XmlEngineErrors, TheFuzzedFeedChannelsAreRefusedAtOnce) {
    const std::filesystem::path corpus = std::filesystem::path(DREV_SOURCE_DIR) / "fuzz/corpus/system_document_fuzz";
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (entry.path().filename().string().rfind("brine_thickness_", 0) != 0) continue;
        ++found;
        SCOPED_TRACE(entry.path().filename().string());
        const Error e = raised([&] { run(xml::Document::parseFile(entry.path())); });
        EXPECT_EQ(e.Number, err::InvalidArgument);
        EXPECT_EQ(e.Description.rfind("The brine-channel thickness of element construction 'EC' is 0.", 0), 0u)
            << e.Description;
    }
    EXPECT_EQ(found, 4);
}

// The seawater sample with its pump's tolerance set to 0 (found by fuzzing: 2000 jumps back,
// 33 to 109 s, before the engine gave up) is refused at once.
TEST(XmlEngineErrors, APumpToleranceOf0IsRefusedAtOnce) {
    const std::filesystem::path input =
        std::filesystem::path(DREV_SOURCE_DIR) / "fuzz/corpus/system_document_fuzz/pump_tolerance_0.xml";
    const Error e = raised([&] { run(xml::Document::parseFile(input)); });
    EXPECT_EQ(e.Number, err::InvalidArgument);
    EXPECT_EQ(e.Description.rfind("The tolerance of the variable pump of the stage 'P1 S1' is 0 %:", 0), 0u)
        << e.Description;
}

// A feed without a temperature keeps the stream's initial 0 °C and is calculated at it.
TEST(XmlEngineErrors, AFeedWithoutATemperatureIsCalculatedAt0C) {
    SmallPlant plant;
    plant.units = stageText("P1 S1", 1, 2, 3, 1, 1, "<fixedPump boost=\"150\" efficiency=\"0.8\"/>");
    const xml::Document result = run(replaced(plant.text(), "<temperature>" + WriteNumber(25) + "</temperature>", ""));
    EXPECT_EQ(declaredStream(result, "1").temperature, 0.0);
    EXPECT_EQ(declaredStream(result, "3").temperature, 0.0);
}

// A feed with far more anions than cations and no sodium cannot be calculated: the
// message says so and names the ion that would balance it.
TEST(XmlEngineErrors, AWaterFarFromChargeBalanceNamesTheMissingIon) {
    SmallPlant plant;
    plant.units = stageText("P1 S1", 1, 2, 3, 1, 1, "<fixedPump boost=\"150\" efficiency=\"0.8\"/>");
    const std::string balanced = plant.text();
    // Anions: 860/35.453 + 2·210/96.06 + 190/61.017 + 2·0.4/60.009 + 0.004/17.007 = 31.76 meq/L;
    // cations without sodium: 2·80/40.078 + 2·30/24.305 = 6.46 meq/L.
    for (const char* sodium : {"0", "10"}) {
        const Error e = raised([&] {
            run(replaced(balanced, R"(<solute name="NA" concentration="560"/>)",
                         std::string(R"(<solute name="NA" concentration=")") + sodium + "\"/>"));
        });
        EXPECT_EQ(e.Number, err::InvalidArgument) << e.Description;
        const std::string holds = std::string(sodium) == "0" ? "no" : "too little";
        EXPECT_EQ(e.Description.rfind("The water's charge balance cannot be met: its anions (31.76 meq/L) far outweigh "
                                      "its cations (",
                                      0),
                  0u)
            << e.Description;
        EXPECT_NE(e.Description.find("and it holds " + holds + " sodium (Na) to balance them."), std::string::npos)
            << e.Description;
    }
    EXPECT_NO_THROW(run(balanced));
}

// A document's cost grows with the product of its solutes and its streams (every stream,
// membrane and element carries a value per solute): each count is bounded.
TEST(XmlEngineErrors, ADocumentBeyondThePlantLimitsIsRefused) {
    const std::string plain = withUnits(stageText("P1 S1", 1, 2, 3, 1, 1, "<fixedPump boost=\"150\" efficiency=\"0.8\"/>"));
    auto repeated = [](int count, const std::function<std::string(int)>& item) {
        std::string text;
        for (int k = 0; k < count; ++k) text += item(k);
        return text;
    };
    struct Beyond {
        std::string document;
        std::string what;
    } cases[] = {
        {replaced(plain, "</soluteVector>",
                  repeated(89, [](int k) {
                      return "<solute name=\"X" + std::to_string(k) + "\" ionicCharge=\"0\" molecularWeight=\"50\"/>";
                  }) + "</soluteVector>"),
         "more than 100 solutes"},
        {withUnits("", 501), "more than 500 streams"},
        {replaced(plain, "</membrane>",
                  "</membrane>" + repeated(500, [](int k) { return "<membrane name=\"M" + std::to_string(k) + "\"/>"; })),
         "more than 500 membranes"},
        {replaced(plain, "</elementConstruction>",
                  "</elementConstruction>" +
                      repeated(500, [](int k) { return "<elementConstruction name=\"E" + std::to_string(k) + "\"/>"; })),
         "more than 500 element constructions"},
        {withUnits(repeated(501, [](int k) { return "<pHadjust id=\"A" + std::to_string(k) + "\"/>"; })),
         "more than 500 units"},
        {withUnits(stageText("P1 S1", 1, 2, 3, 1, 501)), "more than 500 elements"},
    };
    for (const Beyond& c : cases) {
        const Error e = raised([&] { run(c.document); });
        EXPECT_EQ(e.Number, err::InvalidArgument) << c.what;
        EXPECT_EQ(e.Description, "The system document declares " + c.what + "; the engine calculates no plant that large.");
    }
    // At the limit the document is read to its end: 500 units without streams fail where
    // any unit without its feed fails.
    const Error atLimit = raised([&] {
        run(withUnits(repeated(500, [](int k) { return "<pHadjust id=\"A" + std::to_string(k) + "\"/>"; })));
    });
    EXPECT_EQ(atLimit.Description, "the pH adjustment point 'A0' has no feed stream.");
}

TEST(XmlEngineErrors, ALoopThatCannotCloseFailsAtTheJumpLimit) {
    // A pump loop that needs more jumps back than the limit allows fails with the limit named.
    const std::string doc = withUnits(stageText(
        "P1 S1", 1, 2, 3, 1, 1, "<variablePump stream=\"2\" setpoint=\"10\" tolerance=\"0.01\" efficiency=\"0.8\"/>"));
    XMLEngine engine;
    engine.JumpLimit = 2;
    const xml::Document document = xml::Document::parse(doc);
    const Error e = raised([&] { engine.RunSystem(document); });
    EXPECT_EQ(e.Number, err::EngineNotConverged);
    EXPECT_EQ(e.Source, "DoCalc");
    EXPECT_EQ(e.Description,
              "The DREV calculation engine failed to converge in 2 iterations.  Please review your design and "
              "make changes to allow DREV to complete the calculation.");
}

// The tightest tolerance the door takes is met on every sample plant.
TEST(XmlEngineErrors, TheTightestPumpToleranceIsMet) {
    for (const char* name : {"one_stage_brackish.xml", "seawater.xml", "two_pass_recycle_blend.xml",
                             "two_stage_brackish.xml"}) {
        xml::Document doc = loadSample(name);
        for (xml::Node pump : doc.selectNodes("//variablePump")) pump.setAttribute("tolerance", "1E-12");
        XMLEngine engine;
        const xml::Document result = engine.RunSystem(doc);
        EXPECT_TRUE(engine.Notices().empty()) << name;
        EXPECT_TRUE(result.selectNodes("//variablePump[@setpointMissed]").empty()) << name;
    }
}

TEST(XmlEngineErrors, ErrorsOfTheUnitsLeaveWithSourceDoCalc) {
    // A stage fed with flow but no vessels divides by zero (error 11).
    const std::string doc = replaced(withUnits(stageText("P1 S1", 1, 2, 3, 1, 1)), "<numberOfPressureVessels>1<",
                                     "<numberOfPressureVessels>0<");
    const Error e = raised([&] { run(doc); });
    EXPECT_EQ(e.Number, err::DivisionByZero);
    EXPECT_EQ(e.Source, "DoCalc");
}

// ------------------------------------------------------------------ known traps

TEST(XmlEngineTraps, ASetPointBeyondThePressureLimitIsReportedNotPassed) {
    // Seawater at 95 % recovery would need far more than the pump's 2000 psi.
    xml::Document doc = loadSample("seawater.xml");
    setAttribute(doc, "/system/stage/variablePump", "setpoint", " 95");
    ScriptedHost host;
    XMLEngine engine(&host);
    const xml::Document result = engine.RunSystem(doc);
    EXPECT_EQ(number(result, "/system/stage/boostPressure"), 2000);
    EXPECT_LT(declaredStream(result, "2").flow, 95);
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_NE(host.notices[0].find("cannot bring stream 2 to its set point of 95 gpm"), std::string::npos)
        << host.notices[0];
    EXPECT_EQ(engine.Notices(), host.notices);
    EXPECT_EQ(single(result, "/system/stage/variablePump").attribute("setpointMissed"), " 1");

    // Without a host the notice is only recorded.
    XMLEngine quiet;
    quiet.RunSystem(doc);
    EXPECT_EQ(quiet.Notices().size(), 1u);
}

// The two-stage brackish plant has a booster of 30 psi ahead of stage 2: with its feed pump
// at rest the plant gives permeate already (measured here with the pump taken out). A set
// point below that flow (0.001 and 0.01 gpm, and 1 % below it) halved the pump's pressures
// towards 0 psi until the bracket test divided by their sum of 0 ("Division by zero (pump
// bracket test (sum of the bracket pressures))"). The search now ends with the pump at rest
// and the result marks the set point missed with that flow, measured at 0 psi; every
// stream's flow is a number. A set point within the loop's tolerance of that flow, or 10 %
// above it, is reached.
TEST(XmlEngineTraps, ASetPointBelowTheFlowAtRestIsReportedWithThatFlow) {
    const xml::Document sample = loadSample("two_stage_brackish.xml");
    const std::string controlled = single(sample, "/system/stage/variablePump").attribute("stream");
    xml::Document withoutPump = xml::Document::parse(replaced(
        sample.toString(), R"(<variablePump stream="5" setpoint=" 150" tolerance="0.01" efficiency=" 0.8"/>)", ""));
    ASSERT_TRUE(withoutPump.selectNodes("//variablePump").empty());
    const double atRest = declaredStream(run(withoutPump), controlled).flow;   // gpm
    ASSERT_GT(atRest, 0.05);
    ASSERT_LT(atRest, 0.08);

    struct Case {
        double setpoint;   // gpm
        bool reached;
    };
    for (const Case c : {Case{0.001, false}, Case{0.01, false}, Case{0.99 * atRest, false},
                         Case{atRest * (1 + 5e-5), true}, Case{1.1 * atRest, true}}) {
        SCOPED_TRACE(c.setpoint);
        xml::Document doc = xml::Document::parse(sample.toString());
        setAttribute(doc, "/system/stage/variablePump", "setpoint", WriteNumber(c.setpoint));
        XMLEngine engine;
        const xml::Document result = engine.RunSystem(doc);
        for (const xml::Node& stream : result.selectNodes("/system/stream")) {
            const double flow = streamValues(stream).flow;
            EXPECT_TRUE(std::isfinite(flow) && flow >= 0) << stream.attribute("id");
        }
        const xml::Node pump = single(result, "/system/stage/variablePump");
        const double flow = declaredStream(result, controlled).flow;
        if (c.reached) {
            EXPECT_FALSE(pump.hasAttribute("setpointMissed"));
            EXPECT_LT(std::fabs(flow - c.setpoint) / (flow + c.setpoint), 1e-4);
            EXPECT_TRUE(engine.Notices().empty());
            continue;
        }
        EXPECT_EQ(attributeNumber(pump, "setpointMissed"), 1);
        EXPECT_EQ(number(result, "/system/stage/boostPressure"), 0);
        EXPECT_FALSE(pump.hasAttribute("pressureBelow") || pump.hasAttribute("flowBelow"));
        EXPECT_EQ(attributeNumber(pump, "pressureAbove"), 0);
        // The plant without the pump, its vessels' permeate-side losses settled from another
        // start: within 0.1 %.
        EXPECT_NEAR(attributeNumber(pump, "flowAbove"), atRest, atRest * 1e-3);
        EXPECT_EQ(flow, attributeNumber(pump, "flowAbove"));
        ASSERT_EQ(engine.Notices().size(), 1u);
        EXPECT_EQ(engine.Notices()[0].rfind("The feed pump of stage P1 S1 cannot bring stream " + controlled +
                                                " to its set point of " + WriteNumberBare(c.setpoint) +
                                                " gpm: at rest (0 psi) it gives ",
                                            0),
                  0u)
            << engine.Notices()[0];
    }
}

// Near a boost of 10 psi, where its first element begins to pass water, the one-stage
// plant's permeate flow steps from nothing to 0.011 gpm: a set point of 0.01 gpm inside the
// step is missed between two pressures the search cannot part, and the result keeps both
// ends of the step.
TEST(XmlEngineTraps, ASetPointInsideAStepOfThePermeateFlowIsReportedWithTheStep) {
    xml::Document doc = loadSample("one_stage_brackish.xml");
    setAttribute(doc, "/system/stage/variablePump", "setpoint", " 0.01");
    const xml::Document result = run(doc);
    const xml::Node pump = single(result, "/system/stage/variablePump");
    EXPECT_EQ(attributeNumber(pump, "setpointMissed"), 1);
    ASSERT_TRUE(pump.hasAttribute("pressureBelow") && pump.hasAttribute("pressureAbove"));
    // Nothing below the step (the first element passes no water yet), 0.011 gpm above it,
    // within a tenth of the pressure; the widened bracket found no flow between.
    const double below = attributeNumber(pump, "pressureBelow"), above = attributeNumber(pump, "pressureAbove");
    EXPECT_LT(std::fabs(above - below), 0.1 * above);
    EXPECT_EQ(attributeNumber(pump, "flowBelow"), 0);
    EXPECT_GT(attributeNumber(pump, "flowAbove"), 0.01);
}

TEST(XmlEngineTraps, ARecoveryOf100PercentIsRefusedNotReported) {
    // The pump of the two-stage plant asked for its whole feed of 200 gpm as permeate: the
    // search drives the elements to pass their whole treated flow, which no membrane can
    // with salt in the water; no result with a concentrate of 0 gpm is handed back.
    xml::Document doc = loadSample("two_stage_brackish.xml");
    ASSERT_EQ(number(doc, "/system/feed/flow"), 200);
    setAttribute(doc, "/system/stage/variablePump", "setpoint", " 200");
    const Error e = raised([&] { run(doc); });
    EXPECT_EQ(e.Number, err::EngineNotConverged);
    EXPECT_EQ(e.Source, "DoCalc");
    EXPECT_EQ(e.Description,
              "The system's concentrate carries no water: the whole feed of 200 gpm permeates, which no membrane can "
              "with dissolved salts in the water (a recovery of 100 %).  Please review your design.");
}

TEST(XmlEngineTraps, FlowLostAtAClampedSplitInARecycleIsAnError) {
    // The split sends its whole inflow round the recycle (its fixed flow exceeds the
    // inflow): the loop closes by the 1 % test while nothing leaves the system.
    SmallPlant plant;
    plant.streams = 5;
    plant.permeate = "5";
    plant.concentrate = "3";
    plant.units = convergenceText("C", 1, 4, 2) + divergenceText("D", 2, 3, 4, 1e6);
    const Error e = raised([&] { run(plant.text()); });
    EXPECT_EQ(e.Number, err::EngineNotConverged);
    EXPECT_EQ(e.Source, "DoCalc");
    EXPECT_NE(e.Description.find("flow balance"), std::string::npos) << e.Description;
    EXPECT_NE(e.Description.find("split point D"), std::string::npos) << e.Description;
    // The same recycle with a fixed flow below the inflow closes with the flows balanced.
    plant.units = convergenceText("C", 1, 4, 2) + divergenceText("D", 2, 3, 4, 30);
    const xml::Document result = run(plant.text());
    EXPECT_NEAR(declaredStream(result, "3").flow, 100, 1e-9);
}

TEST(XmlEngineTraps, IndentedAndCompactDocumentsGiveTheSameResult) {
    const xml::Document indented = loadSample("two_stage_brackish.xml");
    std::string compact = indented.toString(false);
    // Drop the white space between tags.
    std::string squeezed;
    for (std::size_t i = 0; i < compact.size(); ++i) {
        if (compact[i] == '>') {
            std::size_t next = compact.find_first_not_of(" \t\r\n", i + 1);
            squeezed += '>';
            if (next != std::string::npos && compact[next] == '<') i = next - 1;
            continue;
        }
        squeezed += compact[i];
    }
    compact = squeezed;
    ASSERT_EQ(compact.find("\n  <"), std::string::npos);
    EXPECT_EQ(run(indented).toString(), run(compact).toString());
}

// ------------------------------------------------------------------ reproducibility

TEST(XmlEngineOutput, ByteIdenticalAcrossRunsAndUnderAGermanLocale) {
    const xml::Document doc = loadSample("two_stage_brackish.xml");
    XMLEngine engine;
    const std::string first = engine.RunSystem(doc).toString();
    EXPECT_EQ(engine.RunSystem(doc).toString(), first);
    EXPECT_EQ(run(doc).toString(), first);

    const std::locale previous = std::locale::global(std::locale::classic());
    std::locale german;
    try {
        german = std::locale("de_DE.UTF-8");
    } catch (const std::runtime_error&) {
        std::locale::global(previous);
        FAIL() << "the locale de_DE.UTF-8 is not installed (scripts/setup installs it)";
    }
    std::locale::global(german);
    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 12.5);
    const std::string german12 = buffer;
    const std::string underGerman = run(doc).toString();
    std::setlocale(LC_ALL, savedC.c_str());
    std::locale::global(previous);
    EXPECT_EQ(german12, "12,5");  // the locale really was in force
    EXPECT_EQ(underGerman, first);
    EXPECT_NE(first.find(" 150"), std::string::npos);
}

// Each run hands back a document of its own: one kept while the engine runs again (also
// after a run that failed), or changed, or kept after the engine is gone, stays as written.
TEST(XmlEngineOutput, EachResultIsADocumentOfItsOwn) {
    const xml::Document doc = loadSample("two_stage_brackish.xml");
    auto engine = std::make_unique<XMLEngine>();
    const xml::Document first = engine->RunSystem(doc);
    const std::string text = first.toString();
    xml::Document faulty = xml::Document::parse(loadSample("two_stage_brackish.xml").toString());
    faulty.root().firstChildElement("feed").remove();
    EXPECT_THROW(engine->RunSystem(faulty), Error);
    xml::Document second = engine->RunSystem(doc);
    EXPECT_EQ(second.toString(), text);
    second.root().appendElement("note").setAttribute("by", "caller");
    xml::Document third = engine->RunSystem(doc);
    engine.reset();
    EXPECT_EQ(first.toString(), text);
    EXPECT_EQ(third.toString(), text);
    EXPECT_NE(second.toString().find("<note by=\"caller\"/>"), std::string::npos);
}

TEST(XmlEngineOutput, RegisteredWithTheClassFactory) {
    registerClasses();
    const auto engine = ClassFactory::Create<XMLEngine>("drevcalcengine.xmlengine");
    ASSERT_TRUE(engine);
    SmallPlant plant;
    EXPECT_EQ(engine->RunSystem(xml::Document::parse(plant.text())).root().attribute("Name"), "small  iter: 0  err: 0");
}

}  // namespace
}  // namespace drev::engine
