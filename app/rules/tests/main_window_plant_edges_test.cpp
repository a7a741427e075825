// The waters and flows that File > Open keeps are what the entry form's fields take: the
// plant's ranges (drev/base/plant_limits.h). At the edges of those ranges, and at values
// drawn inside them, every one holds the property of project files
// (drev/test/project_property.h): looked through, saved, opened and saved again, and
// calculated in both entry modes, each message in the user's words, never the arithmetic's
// own ("Division by zero (molality of a solute)", "Power (hydroxide of the pH): result is
// not a finite number") and never an error that leaves the program's handlers. A water of
// dissolved solids of a whole litre (a TDS of 1000000 mg/l) has no water left to hold them:
// it is refused in the user's words naming its field, and so is every value beyond a range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "drev/base/constants.h"
#include "drev/base/plant_limits.h"
#include "drev/test/file_number.h"
#include "drev/test/project_generator.h"
#include "drev/test/project_property.h"

namespace drev::rules::testing {
namespace {

namespace fs = std::filesystem;
using property::ProjectPropertyTest;

using test::ShortestNumberText;

// A field of the sample and the range its values are drawn from (in the sample's gpm and
// °C); `total`: the case entered as a total, so that its TDS is what the run takes.
struct EdgeField {
    const char* element;   // XPath in the sample's document
    plant_limits::Span range;
    bool total = false;
};

// The values of a range a test meets first: its ends where they are included, else the
// nearest numbers inside, and one drawn inside from `choices` (evenly over the orders of
// magnitude of its upper part).
std::vector<double> edgesOf(const plant_limits::Span& range, test::Choices& choices) {
    const double inf = std::numeric_limits<double>::infinity();
    const double lowest = range.lowestIncluded ? range.lowest : std::nextafter(range.lowest, inf);
    const double highest = range.highestIncluded ? range.highest : std::nextafter(range.highest, -inf);
    const double fraction = static_cast<double>(choices.below(1000001)) / 1e6;
    const double drawn = lowest + (highest - lowest) * std::pow(10.0, -6.0 * fraction);
    return {lowest, highest, drawn};
}

TEST_F(ProjectPropertyTest, WatersAndFlowsAtTheEdgesOfWhatTheOpenKeepsAreLookedAtAndCalculatedInTheUsersWords) {
    const fs::path source(DREV_SOURCE_DIR);
    const xml::Document sample = round_trip::documentOf(source / "data/samples/brackish_one_pass.drev");
    const plant_limits::Span flow{0.0, true, plant_limits::MostFlowGpm, true};
    // A feed of calcium and chloride in the proportion that balances them, as much as the
    // Scaling tab's concentrate at the sample's scaling recovery (75 %) holds: a quarter of a
    // litre (less a milligram for the traces of the carbonates that showing gives it). A
    // concentrate beyond a litre is told in words by the Scaling tab
    // (scaling_calculation_test.cpp), and the open refuses a water of a litre (storage's
    // ProjectReaderTest). A TDS entered as a total reaches the litre: no scaling
    // calculation concentrates it.
    const double calciumShare = 40.078 / (40.078 + 2 * molar_mass::Chloride);
    const plant_limits::Span calcium{0.0, true, (plant_limits::MostDissolvedMgL / 4 - 1.0) * calciumShare, true};
    const EdgeField fields[] = {
        {"//tblDREVCases/Temperature", plant_limits::WaterTemperatureC},
        {"//tblDREVCaseFeed/PH", plant_limits::WaterPH},
        {"//tblDREVCases/pH", plant_limits::WaterPH},
        {"//tblDREVCases/TDS", plant_limits::DissolvedSolidsMgL, true},
        {"//tblDREVCaseFeedConc[Solute_ID='1']/Concentration", calcium},
        {"//tblDREVCases/Feed_Flow", flow},
        {"//tblDREVSysPasses/Feed_Flow", flow},
        {"//tblDREVSysPasses/Perm_Flow", flow},
        {"//tblDREVSysStages/RecStream", flow},
    };
    test::Choices choices(931700);
    int files = 0;
    for (const EdgeField& field : fields) {
        for (const double value : edgesOf(field.range, choices)) {
            xml::Document document = sample.clone();
            ASSERT_TRUE(document.selectSingleNode(field.element)) << field.element;
            document.selectSingleNode(field.element).setText(ShortestNumberText(value));
            if (field.total) document.selectSingleNode("//tblDREVCases/EnterIons").setText("0");
            if (std::string(field.element).find("Solute_ID='1'") != std::string::npos) {
                // Calcium, and the chloride that balances it, alone.
                for (const xml::Node& concentration : document.selectNodes("//tblDREVCaseFeedConc"))
                    if (concentration.firstChildElement("Solute_ID").text() != "1")
                        xml::Node(concentration.firstChildElement("Concentration")).setText("0");
                const double chloride = value * (1 - calciumShare) / calciumShare;
                for (const xml::Node& concentration : document.selectNodes("//tblDREVCaseFeedConc"))
                    if (concentration.firstChildElement("Solute_ID").text() == "10")   // Cl
                        xml::Node(concentration.firstChildElement("Concentration")).setText(ShortestNumberText(chloride));
            }
            const fs::path file = projectFile(document, "edge.drev");
            const property::Verdict verdict = hold(file);
            ++files;
            std::string runs;
            for (const std::string& run : verdict.runs) runs += "\n  " + run;
            EXPECT_TRUE(verdict.problems.empty())
                << field.element << " = " << ShortestNumberText(value) << property::describe(verdict) << runs;
            EXPECT_FALSE(verdict.refused) << field.element << " = " << ShortestNumberText(value) << ": " << verdict.refusal;
        }
    }
    EXPECT_EQ(files, 3 * static_cast<int>(std::size(fields)));
}

}  // namespace
}  // namespace drev::rules::testing
