// A project file whose pressure unit is not its unit set's (a flow unit of one set with the
// pressure unit of another: gpm with bar, m3/h with psig), as a hand or another program
// writes it, opens in the units of its unit set, which its flow unit gives: File > Open
// re-expresses every pressure in that set's pressure unit, the same pressures, and the
// save writes them so. Over the flow and pressure units a file can name and pressures of
// every kind drawn from a seed: each saved pressure is the opened one in the other unit,
// nothing else changes, and the saved file opens and saves the same again. The list of
// what showing a case derives takes such a re-expression and no other change of a
// pressure.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "drev/base/xml.h"
#include "drev/test/derived_on_showing.h"
#include "drev/test/project_generator.h"
#include "drev/test/project_round_trip.h"

namespace drev::rules::testing {
namespace {

namespace fs = std::filesystem;
using namespace round_trip;

// Every pressure a project file holds: a pass's feed and exit pressure, a stage's back,
// booster and plumbing pressure.
const std::vector<std::string>& pressurePaths() {
    static const std::vector<std::string> paths = {"tblDREVSysPasses/Feed_Pressure", "tblDREVSysPasses/Exit_Pressure",
                                                   "tblDREVSysPasses/tblDREVSysStages/Back_Pressure",
                                                   "tblDREVSysPasses/tblDREVSysStages/PumpPressure",
                                                   "tblDREVSysPasses/tblDREVSysStages/PDropPlumbing"};
    return paths;
}

std::vector<xml::Node> pressuresOf(const xml::Document& document) {
    std::vector<xml::Node> nodes;
    for (const std::string& path : pressurePaths())
        for (const xml::Node& node : document.selectNodes("/dataroot/tblDREVProject/tblDREVCases/" + path))
            nodes.push_back(node);
    return nodes;
}

// A number's shortest text that reads back as the same double.
std::string text(double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

double numberIn(const xml::Document& document, const std::string& path) {
    return std::stod(document.selectSingleNode(path).text());
}

class ProjectUnitsTest : public ProjectRoundTripTest {};

TEST_F(ProjectUnitsTest, PressuresOfAnotherUnitSetAreReExpressedTheSamePressures) {
    const fs::path samples = fs::path(DREV_SOURCE_DIR) / "data" / "samples";
    drev::test::Choices choices(930624);
    int kept = 0;
    for (int draw = 0; draw < 24; ++draw) {
        xml::Document document =
            documentOf(samples / choices.of(std::vector<std::string>{"brackish_one_pass.drev", "two_pass_blending.drev"}));
        // Every flow unit with either pressure unit, three times.
        const int flowUnit = 1 + draw % 4;
        const int fileUnit = 1 + draw / 4 % 2;
        document.selectSingleNode("/dataroot/tblDREVProject/Flow_Unit_Idx").setText(std::to_string(flowUnit));
        document.selectSingleNode("/dataroot/tblDREVProject/Press_Unit_Idx").setText(std::to_string(fileUnit));
        std::vector<double> opened;
        for (xml::Node pressure : pressuresOf(document)) {
            const double value = choices.of(std::vector<double>{0, 1e-6, 0.34473785, 5, 10.3421355, 68.94757, 800,
                                                                1 + static_cast<double>(choices.below(100000)) / 100});
            pressure.setText(text(value));
            opened.push_back(value);
        }
        SCOPED_TRACE(::testing::Message() << "draw " << draw << ": flow unit " << flowUnit << ", pressure unit "
                                          << fileUnit);
        const fs::path file = projectFile(document);
        const Outcome outcome = openAndSave(file);
        ASSERT_FALSE(outcome.refused) << outcome.refusal;
        EXPECT_TRUE(outcome.problems.empty()) << describe(outcome);
        ++kept;

        // The unit set's pressure unit, each pressure the same in it.
        const int setUnit = flowUnit >= 3 ? 2 : 1;
        const xml::Document saved = documentOf(file);
        EXPECT_EQ(numberIn(saved, "/dataroot/tblDREVProject/Press_Unit_Idx"), setUnit);
        const std::vector<xml::Node> written = pressuresOf(saved);
        ASSERT_EQ(written.size(), opened.size());
        for (std::size_t k = 0; k < opened.size(); ++k) {
            // 1 psi = 0.06894757 bar (the configuration's factor).
            const double same = fileUnit == setUnit ? opened[k]
                                : setUnit == 1      ? opened[k] / 0.06894757
                                                    : opened[k] * 0.06894757;
            EXPECT_NEAR(std::stod(written[k].text()), same, 1e-12 * std::fabs(same)) << written[k].name();
        }

        // Saved so, it opens and saves the same.
        const xml::Document first = documentOf(file);
        const Outcome again = openAndSave(file);
        EXPECT_TRUE(again.problems.empty()) << describe(again);
        const xml::Document second = documentOf(file);
        Comparison comparison(types_, second, rereadExceptions());
        comparison.rows(first.selectSingleNode("/dataroot/tblDREVProject"),
                        second.selectSingleNode("/dataroot/tblDREVProject"), "tblDREVProject", xml::Node());
        EXPECT_EQ(comparison.unexplained, std::vector<std::string>{});
    }
    EXPECT_EQ(kept, 24);
}

// The list takes a pressure re-expressed from the other unit into the unit set's, and no
// other change of a pressure or of the pressure unit.
TEST_F(ProjectUnitsTest, OnlyTheSamePressureInTheUnitSetsUnitIsDerived) {
    xml::Document saved = documentOf(fs::path(DREV_SOURCE_DIR) / "data" / "samples" / "brackish_one_pass.drev");
    ASSERT_EQ(numberIn(saved, "/dataroot/tblDREVProject/Flow_Unit_Idx"), 1);
    ASSERT_EQ(numberIn(saved, "/dataroot/tblDREVProject/Press_Unit_Idx"), 1);
    const std::string stage = "tblDREVProject/tblDREVCases[1]/tblDREVSysPasses[1]/tblDREVSysStages[1]/";
    const auto derived = [&](const std::string& path, const std::string& before, const std::string& after) {
        return drev::test::DerivedOnShowing({path, before, after}, saved);
    };
    EXPECT_TRUE(derived("tblDREVProject/Press_Unit_Idx", "2", "1"));
    EXPECT_FALSE(derived("tblDREVProject/Press_Unit_Idx", "1", "2")) << "not the unit set's";
    EXPECT_TRUE(derived(stage + "PumpPressure", "10", text(10 / 0.06894757)));
    EXPECT_TRUE(derived(stage + "PDropPlumbing", "0.5", text(0.5 / 0.06894757)));
    EXPECT_FALSE(derived(stage + "PumpPressure", "10", text(10 * 0.06894757))) << "the other way";
    EXPECT_FALSE(derived(stage + "Back_Pressure", "10", "20")) << "another pressure";
    EXPECT_FALSE(derived(stage + "Back_Pressure", "10", text(10 / 0.06894757 * (1 + 1e-6))));
    // A project kept in its unit set's pressure unit derives no pressure.
    saved.selectSingleNode("/dataroot/tblDREVProject/Press_Unit_Idx").setText("2");
    EXPECT_FALSE(derived(stage + "PumpPressure", "10", text(10 / 0.06894757)));
}

}  // namespace
}  // namespace drev::rules::testing
