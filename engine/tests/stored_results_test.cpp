// The engine's results of the sample system documents (data/samples/engine/) against the
// stored ones (testing/data/results/engine/): any number that moves is named with its
// stream or unit, its quantity and its tolerance (drev/test/stored_results.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drev/base/number_text.h"
#include "drev/base/xml.h"
#include "drev/engine/xml_engine.h"
#include "drev/test/stored_results.h"
#include "drev/test/temp_folder.h"
#include "plant_test_support.h"

namespace drev::engine {
namespace {

using test::stored::Place;
using test::stored::Results;

// A block of stream values of the result document as a place.
Place streamPlace(const std::string& name, const xml::Node& block) {
    Place place{name, {}};
    for (const char* quantity : {"flow", "pressure", "temperature", "osmoticPressure", "pH"})
        place.add(quantity, plant_testing::number(block.firstChildElement(quantity)));
    for (const xml::Node& solute : block.firstChildElement("solutes").childElements())
        place.add(solute.attribute("name"), ReadLeadingNumber(solute.attribute("concentration")));
    return place;
}

// Every number of a result document: the loop passes and status of the run ("name
// iter: N  err: S"), each declared stream, and per stage its pump, its vessel's streams
// and each element's permeate and concentrate; the dose of each pH adjustment.
Results resultsOf(const xml::Document& result) {
    Results results;
    const std::string name = result.root().attribute("Name");
    Place run{"run", {}};
    const std::size_t iter = name.find("iter:"), err = name.find("err:");
    run.add("iterations", iter == std::string::npos ? -1 : ReadLeadingNumber(name.substr(iter + 5)));
    run.add("status", err == std::string::npos ? -1 : ReadLeadingNumber(name.substr(err + 4)));
    results.push_back(run);
    for (const xml::Node& unit : result.root().childElements()) {
        const std::string id = unit.attribute("id");
        if (unit.name() == "stream") {
            results.push_back(streamPlace("stream " + id, unit));
        } else if (unit.name() == "stage") {
            Place pump{id + " pump", {}};
            pump.add("boost", plant_testing::number(unit.firstChildElement("boostPressure")));
            pump.add("efficiency", plant_testing::number(unit.firstChildElement("pumpEfficiency")));
            pump.add("power", plant_testing::number(unit.firstChildElement("pumpPower")));
            results.push_back(pump);
            const xml::Node vessel = unit.firstChildElement("pressureVessel");
            int k = 0;
            for (const xml::Node& part : vessel.childElements()) {
                if (part.name() == "element") {
                    const std::string element = id + " element " + std::to_string(++k);
                    results.push_back(streamPlace(element + " permeate", part.firstChildElement("permeate")));
                    results.push_back(streamPlace(element + " concentrate", part.firstChildElement("concentrate")));
                } else {
                    results.push_back(streamPlace(id + " vessel " + part.name(), part));
                }
            }
        } else if (unit.name() == "pHadjust") {
            Place adjustment{id, {}};
            adjustment.add("dose", ReadLeadingNumber(unit.firstChildElement("adjustment").attribute("DosingAmount")));
            results.push_back(adjustment);
        }
    }
    return results;
}

// ------------------------------------------------------------------ the comparison itself

test::stored::Results storedPlant() {
    test::stored::Place feed{"P1 feed", {}};
    feed.add("flow", 100);
    feed.add("pH", 7.6);
    feed.add("NA", 560);
    test::stored::Place pump{"P1 S1 pump", {}};
    pump.add("power", 12.5);
    return {feed, pump};
}

TEST(StoredResults, AMovedNumberIsNamedWithItsPlaceAndTolerance) {
    const test::stored::Results stored = storedPlant();
    test::stored::Results now = storedPlant();
    EXPECT_TRUE(test::stored::changes(stored, now).empty());
    now[0].values[0].second = 100 * (1 + 1e-10);   // within the flow's tolerance
    EXPECT_TRUE(test::stored::changes(stored, now).empty());

    now[0].values[1].second = 7.61;
    const auto found = test::stored::changes(stored, now);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_NE(found[0].text.find("P1 feed pH: 7.6 -> 7.61"), std::string::npos) << found[0].text;
    EXPECT_NE(found[0].text.find("pH tolerance"), std::string::npos) << found[0].text;

    // A place or quantity that came or went is a change as well.
    now = storedPlant();
    now.pop_back();
    now[0].add("CL", 860);
    std::vector<std::string> texts;
    for (const auto& change : test::stored::changes(stored, now)) texts.push_back(change.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"P1 feed CL: new (860), not stored",
                                               "P1 S1 pump: stored, but the calculation no longer gives it"}));
}

TEST(StoredResults, TheDocumentGivesBackWhatWasWritten) {
    const test::stored::Results written = storedPlant();
    const test::TempFolder folder("drev-stored-results", "document");
    const auto path = folder.path() / "results.xml";
    std::ofstream(path) << test::stored::documentText(written, "a & b");
    const test::stored::Results read = test::stored::readDocument(path);
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t k = 0; k < read.size(); ++k) {
        EXPECT_EQ(read[k].name, written[k].name);
        EXPECT_EQ(read[k].values, written[k].values);
    }
}

// ------------------------------------------------------------------ the engine's sample plants

class StoredEngineResults : public ::testing::TestWithParam<const char*> {};

TEST_P(StoredEngineResults, AreCalculatedAgain) {
    const std::string sample = GetParam();
    XMLEngine engine;   // no host: the refinement question is answered No
    const xml::Document result = engine.RunSystem(plant_testing::loadSample(sample + ".xml"));
    test::stored::expectStoredResults(resultsOf(result), "engine/" + sample + ".xml",
                                      "data/samples/engine/" + sample + ".xml");
}

INSTANTIATE_TEST_SUITE_P(Samples, StoredEngineResults,
                         ::testing::Values("one_stage_brackish", "two_stage_brackish", "two_pass_recycle_blend",
                                           "seawater"));

}  // namespace
}  // namespace drev::engine
