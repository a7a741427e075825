// Plants with nanofiltration membranes: the rough first pass, the refinement question
// through the host, and the refining pass with the charge-coupled ion model.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "drev/base/xml.h"
#include "drev/engine/xml_engine.h"
#include "drev/test/conservation_engine.h"
#include "plant_test_support.h"

namespace drev::engine {
namespace {

using plant_testing::ScriptedHost;
using plant_testing::StreamValues;

constexpr std::string_view kRefineQuestion =
    "A rough calculation has been completed.  Would you like to continue refinement of the system calculations? ";

// A nanofiltration membrane, B values in gpm/ft² (×1440 = gfd): monovalent ions pass
// easily (Na 7 gfd, Cl 9 gfd), divalent ones hardly (Mg 0.4 gfd, SO4 0.3 gfd).
std::string nanofiltrationMembrane(std::string_view name) {
    const char* entries = R"(<Bvalue name="NA" value="0.00486"/><Bvalue name="CA" value="0.000347"/>
<Bvalue name="MG" value="0.000278"/><Bvalue name="CL" value="0.00625"/><Bvalue name="SO4" value="0.000208"/>
<Bvalue name="HCO3" value="0.00278"/><Bvalue name="CO3" value="0.000278"/><Bvalue name="H2CO3" value="0.001"/>
<Bvalue name="OH" value="0.00625"/><Bvalue name="H3BO3" value="0.003"/><Bvalue name="H2BO3" value="0.00278"/>
<Bvalue name="SIO2" value="0.0002"/>)";
    return "<membrane name=\"" + std::string(name) +
           "\"><Avalue>3E-04</Avalue><foulingFactor>1</foulingFactor>"
           "<percentPolysulfoneSolids>12</percentPolysulfoneSolids><A_TCF_Factor_Lo>2640</A_TCF_Factor_Lo>"
           "<A_TCF_Factor_Hi>2640</A_TCF_Factor_Hi><BforNa>" +
           entries + "</BforNa><BforMg>" + entries + "</BforMg><BforCa>" + entries + "</BforCa></membrane>";
}

// One stage of two vessels with three elements each, fed 80 gpm by a booster pump of
// fixed 70 psi (about a third of the feed permeates); the elements' membranes in flow
// order. The brackish membrane "BW" of the small plant and three nanofiltration
// membranes are declared.
xml::Document plantWith(const std::vector<std::string>& membranes) {
    plant_testing::SmallPlant plant;
    plant.feedFlow = 80;
    std::string stage =
        "<stage id=\"P1 S1\"><feed stream=\"1\"/><permeate stream=\"2\"/><concentrate stream=\"3\"/>"
        "<pressureDropInPlumbing>5</pressureDropInPlumbing><permeateBackPressure>0</permeateBackPressure>"
        "<fixedPump boost=\"70\" efficiency=\"0.8\"/><numberOfPressureVessels>2</numberOfPressureVessels>"
        "<pressureVessel>";
    for (const std::string& m : membranes) stage += "<element elementConstruction=\"EC\" membrane=\"" + m + "\"/>";
    stage += "</pressureVessel></stage>";
    plant.units = stage;

    std::string text = plant.text();
    text.insert(text.find("<stream id="), nanofiltrationMembrane("NFX-400") + nanofiltrationMembrane("nfx-500") +
                                              nanofiltrationMembrane("XNFX-600"));
    return xml::Document::parse(text);
}

xml::Document nanofiltrationPlant() { return plantWith({"NFX-400", "NFX-400", "NFX-400"}); }

struct PlantRun {
    xml::Document result;
    std::vector<std::string> questions;
    std::vector<std::string> notices;
    bool ionModelUsed = false;
};

PlantRun run(const xml::Document& doc, bool answer, std::string_view prefix = DefaultRoughCalculationPrefix) {
    ScriptedHost host(answer);
    XMLEngine engine(&host);
    engine.RoughCalculationPrefix = std::string(prefix);
    PlantRun r{engine.RunSystem(doc), host.questions, host.notices, false};
    r.ionModelUsed = engine.ChargedIons().Solver().SpeciesCount() > 0;
    return r;
}

std::string systemName(const xml::Document& result) { return result.root().attribute("Name"); }
StreamValues systemPermeate(const PlantRun& r) { return plant_testing::declaredStream(r.result, "2"); }
StreamValues systemFeed(const PlantRun& r) { return plant_testing::declaredStream(r.result, "1"); }
StreamValues systemConcentrate(const PlantRun& r) { return plant_testing::declaredStream(r.result, "3"); }

double rejection(const PlantRun& r, const char* id) {
    return 1 - systemPermeate(r).concentration.at(id) / systemFeed(r).concentration.at(id);
}

TEST(NanofiltrationPlant, NoKeepsTheRoughResult) {
    const xml::Document doc = nanofiltrationPlant();
    const PlantRun rough = run(doc, false);
    ASSERT_EQ(rough.questions.size(), 1u);
    EXPECT_EQ(rough.questions[0], kRefineQuestion);
    EXPECT_FALSE(rough.ionModelUsed);
    // one pass without loops: no jump back, the stage solved
    EXPECT_EQ(systemName(rough.result), "small  iter: 0  err: 0");

    // The rough result is the calculation without any rough pass: the same plant with a
    // prefix that names no membrane of it.
    const PlantRun plain = run(doc, false, "ZZZZ");
    EXPECT_TRUE(plain.questions.empty());
    EXPECT_EQ(rough.result.toString(), plain.result.toString());
}

TEST(NanofiltrationPlant, YesRefinesWithTheIonModel) {
    const xml::Document doc = nanofiltrationPlant();
    const PlantRun rough = run(doc, false);
    const PlantRun refined = run(doc, true);
    ASSERT_EQ(refined.questions.size(), 1u) << "asked once, not again after the refining pass";
    EXPECT_TRUE(refined.ionModelUsed);
    EXPECT_EQ(systemName(refined.result), "small  iter: 0  err: 0");
    EXPECT_NE(systemPermeate(refined).concentration.at("SO4"), systemPermeate(rough).concentration.at("SO4"));

    // Divalent ions are rejected more than monovalent ones.
    for (const char* divalent : {"SO4", "CA", "MG"})
        for (const char* monovalent : {"NA", "CL"})
            EXPECT_GT(rejection(refined, divalent), rejection(refined, monovalent)) << divalent << " vs " << monovalent;

    // Water, every conserved species, total carbonate and borate balance over the plant
    // to 1e-6 (the result document's 15 significant digits and the carbonate
    // re-speciation of the permeate).
    const test::conservation::ResultWaters water(doc);
    test::conservation::expectBalance(water.declared(refined.result, "1"), water.declared(refined.result, "2"),
                                      water.declared(refined.result, "3"), "plant", test::conservation::ThroughDocument);
    for (const auto& [id, c] : systemConcentrate(refined).concentration) EXPECT_GE(c, 0.0) << id;
}

TEST(NanofiltrationPlant, TheEngineSettingNamesTheFamilyThatRefines) {
    // The membrane "nfx-500" belongs to the family only when the setting says "nfx-":
    // then it is asked about and refined exactly as "NFX-400" is under the default.
    const PlantRun byDefault = run(plantWith({"NFX-400", "NFX-400", "NFX-400"}), true);
    const PlantRun bySetting = run(plantWith({"nfx-500", "nfx-500", "nfx-500"}), true, "nfx-");
    ASSERT_EQ(bySetting.questions.size(), 1u);
    EXPECT_TRUE(bySetting.ionModelUsed);
    EXPECT_EQ(systemPermeate(bySetting).concentration, systemPermeate(byDefault).concentration);
}

TEST(NanofiltrationPlant, OnlyThePrefixOnAFirstElementAsks) {
    struct Case {
        const char* name;
        std::vector<std::string> membranes;
        bool asks;
    };
    const Case cases[] = {
        {"prefix on every element", {"NFX-400", "NFX-400", "NFX-400"}, true},
        {"prefix on the first element only", {"NFX-400", "BW", "BW"}, true},
        {"prefix in another letter case", {"nfx-500", "nfx-500", "nfx-500"}, false},
        {"prefix later in the identifier", {"XNFX-600", "XNFX-600", "XNFX-600"}, false},
        {"prefix on later elements only", {"BW", "NFX-400", "NFX-400"}, false},
        {"no nanofiltration membrane", {"BW", "BW", "BW"}, false},
    };
    for (const Case& c : cases) {
        const PlantRun r = run(plantWith(c.membranes), true);
        EXPECT_EQ(r.questions.size(), c.asks ? 1u : 0u) << c.name;
        EXPECT_EQ(r.ionModelUsed, c.asks) << c.name;
    }
}

TEST(NanofiltrationPlant, WithoutAHostTheQuestionIsAnsweredNo) {
    const xml::Document doc = nanofiltrationPlant();
    XMLEngine engine;
    const xml::Document result = engine.RunSystem(doc);
    EXPECT_EQ(engine.ChargedIons().Solver().SpeciesCount(), 0);
    EXPECT_EQ(result.toString(), run(doc, false).result.toString());
}

// The ion model's memory belongs to the engine: two fresh engines agree exactly.
TEST(NanofiltrationPlant, FreshEnginesGiveIdenticalResults) {
    const xml::Document doc = nanofiltrationPlant();
    EXPECT_EQ(run(doc, true).result.toString(), run(doc, true).result.toString());
}

}  // namespace
}  // namespace drev::engine
