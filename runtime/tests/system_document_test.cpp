// The engine's system document written from a system of the data model, compared
// element by element with the expected documents of two small plants.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale>
#include <stdexcept>
#include <string>

#include "drev/base/error.h"
#include "drev/runtime/system_document.h"
#include "drev/test/runtime_test_systems.h"
#include "runtime_test_support.h"

namespace drev::runtime {
namespace {

using testing::buildSystem;
using testing::DocumentComparison;
using testing::joined;
using testing::PlantDesign;

xml::Document writeDocument(const PlantDesign& design) {
    auto system = buildSystem(design);
    xml::Document document;
    StreamMap map;
    BuildSystemXml(*system, document, map);
    return document;
}

struct FixtureCase {
    const char* fixture;
    PlantDesign (*plant)();
};

class SystemDocumentFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(SystemDocumentFixture, MatchesTheExpectedDocument) {
    const auto differences =
        DocumentComparison::differences(testing::loadFixture(GetParam().fixture), writeDocument(GetParam().plant()));
    EXPECT_TRUE(differences.empty()) << joined(differences);
}

// Numbers must not follow the user's locale: under a German locale (comma as decimal
// separator) the document is the same, character for character.
TEST_P(SystemDocumentFixture, SameUnderAGermanLocale) {
    const std::string plain = writeDocument(GetParam().plant()).toString();
    std::locale german;
    try {
        german = std::locale("de_DE.UTF-8");
    } catch (const std::runtime_error&) {
        FAIL() << "the locale de_DE.UTF-8 is not installed (scripts/setup installs it)";
    }
    const std::locale previous = std::locale::global(german);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 8.5);
    const xml::Document document = writeDocument(GetParam().plant());
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");

    ASSERT_STREQ(probe, "8,5") << "the German locale was not in effect";
    EXPECT_EQ(document.toString(), plain);
    const auto differences = DocumentComparison::differences(testing::loadFixture(GetParam().fixture), document);
    EXPECT_TRUE(differences.empty()) << joined(differences);
}

INSTANTIATE_TEST_SUITE_P(Plants, SystemDocumentFixture,
                         ::testing::Values(FixtureCase{"one_pass_system.xml", testing::smallOnePass},
                                           FixtureCase{"two_pass_system.xml", testing::smallTwoPass}),
                         [](const auto& info) {
                             return std::string(info.param.fixture).substr(0, 8) == "one_pass" ? "OnePass"
                                                                                               : "TwoPass";
                         });

std::vector<std::string> namesOf(const xml::Document& document, const char* xpath) {
    std::vector<std::string> names;
    for (const xml::Node& node : document.selectNodes(xpath)) names.push_back(node.attribute("name"));
    return names;
}

TEST(SystemDocument, FirstElementOfATypeOrMembraneSuppliesItsValues) {
    // Stage 2 uses the same element type with a different area (not written) and its own
    // membrane object at another fouling factor (a second membrane).
    auto system = buildSystem(testing::smallOnePass());
    auto stage2 = system->Passes()->Item(1)->Stages()->Item(2);
    auto element = stage2->PressureVessels()->PV()->Elements()->Item(1);
    element->Effective_Surface_Area()->Value(7.43);
    auto other = std::make_shared<model::cMembrane>();
    other->MTypeCode("BWLE");
    other->fouling_factor(0.7);
    other->A_value()->Value(9e-5);
    element->Membrane(other);

    xml::Document document;
    StreamMap map;
    BuildSystemXml(*system, document, map);
    EXPECT_EQ(namesOf(document, "/system/elementConstruction"), (std::vector<std::string>{"BW8040-37"}));
    EXPECT_EQ(document.selectSingleNode("/system/elementConstruction/effectiveSurfaceArea").text(), " 37.16");
    EXPECT_EQ(namesOf(document, "/system/membrane"), (std::vector<std::string>{"BWLE -ff: .85", "BWLE -ff: .7"}));
    EXPECT_EQ(document.selectSingleNode("/system/membrane[2]/Avalue").text(), " 9E-05");
    EXPECT_EQ(document.selectSingleNode("/system/stage[@id='P1 S2']/pressureVessel/element").attribute("membrane"),
              "BWLE -ff: .7");
}

TEST(SystemDocument, PermeateTubeLengthFactorOnlyWhenItsPressureDropIsCalculated) {
    auto design = testing::smallOnePass();
    for (bool enabled : {false, true}) {
        design.enablePWTdP = enabled;
        const xml::Document document = writeDocument(design);
        EXPECT_EQ(document.selectSingleNode("/system/elementConstruction/avgLengthFactor").text(),
                  enabled ? " .5" : " 0");
        EXPECT_EQ(document.selectSingleNode("/system/elementConstruction/PWTLength").text(), " 40");
    }
}

TEST(SystemDocument, PumpsOfTheStages) {
    // The pass pump (controlled) sits ahead of stage 1 when its pressure is above 0; a
    // booster of fixed boost ahead of any stage without it; later stages never get the
    // pass pump.
    struct Case {
        double passPump, booster1, booster2;
        const char* stage1;
        const char* stage2;
    };
    const Case cases[] = {
        {150, 0, 30, "variablePump", "fixedPump"},
        {150, 25, 0, "variablePump", ""},
        {0, 25, 30, "fixedPump", "fixedPump"},
        {0, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        auto design = testing::smallOnePass();
        design.passes[0].pumpPressure = c.passPump;
        design.passes[0].stages[0].booster = c.booster1;
        design.passes[0].stages[1].booster = c.booster2;
        const xml::Document document = writeDocument(design);
        for (const auto& [id, expected] : {std::pair{"P1 S1", c.stage1}, std::pair{"P1 S2", c.stage2}}) {
            const xml::Node stage = document.selectSingleNode("/system/stage[@id=" + xml::xpathLiteral(id) + "]");
            std::string pumps;
            for (const xml::Node& child : stage.childElements())
                if (child.name() == "variablePump" || child.name() == "fixedPump") pumps += child.name();
            EXPECT_EQ(pumps, expected) << id << " with pass pump " << c.passPump;
        }
    }
    auto design = testing::smallOnePass();
    design.passes[0].pumpPressure = 0;
    design.passes[0].stages[0].booster = 25;
    const xml::Document document = writeDocument(design);
    const xml::Node fixed = document.selectSingleNode("/system/stage[@id='P1 S1']/fixedPump");
    EXPECT_EQ(fixed.attribute("boost"), " 25");
    EXPECT_EQ(fixed.attribute("efficiency"), " .75");
}

// Pass and stage numbers travel as one character each ("P1 S3") and the results are
// loaded back by position: a tenth stage or pass, or one whose number is not its
// position, is refused before anything is written or calculated.
TEST(SystemDocument, PassAndStageNumbersBeyondNineAreRefused) {
    // A tenth stage ("P1 S10") and a tenth pass ("P10 S1", read back as pass 1), each
    // numbered by its position.
    auto tenStages = testing::smallOnePass();
    tenStages.passes[0].stages.assign(10, testing::StageDesign{});
    auto tenPasses = testing::smallOnePass();
    tenPasses.passes.assign(10, tenPasses.passes[0]);
    const std::pair<const testing::PlantDesign*, const char*> refused[] = {
        {&tenStages, "Pass 1: the stage at position 10"}, {&tenPasses, "The pass at position 10"}};
    for (const auto& [design, what] : refused) {
        // The flow-network builder refuses these systems itself; the bridge must refuse them
        // too, whatever links they carry.
        auto system = testing::buildUnlinkedSystem(*design);
        xml::Document document;
        StreamMap map;
        try {
            BuildSystemXml(*system, document, map);
            ADD_FAILURE() << what << " was accepted";
        } catch (const Error& error) {
            EXPECT_EQ(error.Number, err::SubscriptOutOfRange) << what;
            EXPECT_NE(error.Description.find(what), std::string::npos) << error.Description;
            EXPECT_NE(error.Description.find("1 to 9"), std::string::npos) << error.Description;
        }
        EXPECT_FALSE(document.root()) << what;
        EXPECT_EQ(map.MaxID(), 0) << what;
    }

    tenStages.passes[0].stages.resize(9);
    auto system = buildSystem(tenStages);
    xml::Document document;
    StreamMap map;
    EXPECT_NO_THROW(BuildSystemXml(*system, document, map));
    EXPECT_TRUE(document.selectSingleNode("/system/stage[@id='P1 S9']"));
}

TEST(SystemDocument, NumbersThatAreNotThePositionAreRefused) {
    struct Case {
        const char* what;
        void (*spoil)(model::cDREVSys&);
    };
    const Case cases[] = {
        {"pass numbered 0", [](model::cDREVSys& s) { s.Passes()->Item(1)->ID(0); }},
        {"pass numbered 12", [](model::cDREVSys& s) { s.Passes()->Item(2)->ID(12); }},
        {"stage numbered 3 at position 2", [](model::cDREVSys& s) { s.Passes()->Item(1)->Stages()->Item(2)->ID(3); }},
        {"stage numbered -1", [](model::cDREVSys& s) { s.Passes()->Item(2)->Stages()->Item(1)->ID(-1); }},
    };
    for (const Case& c : cases) {
        auto system = buildSystem(testing::smallTwoPass());
        c.spoil(*system);
        xml::Document document;
        StreamMap map;
        try {
            BuildSystemXml(*system, document, map);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const Error& error) {
            EXPECT_EQ(error.Number, err::SubscriptOutOfRange) << c.what;
            EXPECT_EQ(error.Source, "BuildSystemXml");
        }
    }
}

TEST(SystemDocument, StreamWithoutALinkIsNamedZero) {
    // A pass feed whose source code names no stream leaves the system feed out of every
    // link: the feed is written on stream 0, which no stream element declares (the engine
    // then refuses the document), and 0 joins the pass feed like any identifier.
    auto system = buildSystem(testing::smallOnePass());
    system->Passes()->Item(1)->Feed_source_type(999);
    xml::Document document;
    StreamMap map;
    BuildSystemXml(*system, document, map);
    EXPECT_EQ(document.selectSingleNode("/system/feed").attribute("stream"), "0");
    EXPECT_EQ(document.selectSingleNode("/system/stream[@id='1']").attribute("name"), "streams 0,5,8");
    EXPECT_FALSE(document.selectSingleNode("/system/stream[@id='0']"));
}

}  // namespace
}  // namespace drev::runtime
