// A project file opened and saved without an edit writes the design it holds, or the open
// refuses it. Every project file among the samples, the test fixtures and the fuzzing
// corpus, and a table of one-change variants of a sample, is opened with File > Open (the
// preferred unit set the file's own), looked through as an engineer looks (every case
// chosen in the case list, on it every tab, every pass and every stage) and saved with the
// entry form's File > Save. Read back, every field the reader reads holds what the file
// held, the save's date aside, but for the changes the open and the showing of a case are
// made to make, each listed below with its reason; or the open refused the file, under the
// refusals' opening line and naming the field. Nine passes (a save wrote two), a recycle
// flow of one pass (written back as 0, or "Subscript out of range") and two cases numbered
// 1 (the second never shown) were each taken without a word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/base/xml.h"
#include "drev/rules/case/case_editing.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/entry_form.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/element_assignment.h"
#include "drev/storage/project_field_words.h"
#include "drev/storage/project_schema_types.h"
#include "drev/storage/zip_file.h"
#include "drev/test/derived_on_showing.h"
#include "drev/test/main_window_test_support.h"
#include "drev/test/project_document_diff.h"
#include "drev/test/project_round_trip.h"
#include "drev/test/project_rows.h"

namespace drev::rules::testing {
namespace {

namespace fs = std::filesystem;
using drev::test::CopyRowAfter;
using namespace round_trip;

// ---------------------------------------------------------------- every project file the sources hold

// The project files of the samples, the test fixtures and the fuzzing corpus; a document
// of the corpus that is no archive is the one entry of one.
std::vector<fs::path> projectFilesOfTheSources() {
    std::vector<fs::path> files;
    const fs::path source(DREV_SOURCE_DIR);
    for (const char* folder : {"data/samples", "app/storage/tests/fixtures", "app/program/journeys/fixtures",
                               "app/program/tests/fixtures", "fuzz/corpus/project_file_fuzz"})
        for (const auto& entry : fs::recursive_directory_iterator(source / folder))
            if (entry.is_regular_file() && (entry.path().extension() == ".drev" || entry.path().extension() == ".xml"))
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(ProjectRoundTripTest, EveryProjectFileOfTheSourcesIsSavedAsItWasOpenedOrRefused) {
    int accepted = 0;
    for (const fs::path& source : projectFilesOfTheSources()) {
        // The fuzzing corpus's documents and the fixtures' configurations are not all projects.
        fs::path file = folder.path() / "source.drev";
        if (source.extension() == ".xml") {
            try {
                const xml::Document document = xml::Document::parseFile(source);
                if (!document.root().isElementNamed("dataroot") ||
                    !document.root().firstChildElement("tblDREVProject"))
                    continue;
                file = projectFile(document, "source.drev");
            } catch (const std::exception&) {
                continue;   // a document that does not parse is the parser's to refuse
            }
        } else {
            fs::copy_file(source, file, fs::copy_options::overwrite_existing);
            fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
            try {
                documentOf(file);
            } catch (const std::exception&) {
                continue;   // an archive or document the reader refuses before any value
            }
        }
        const Outcome outcome = openAndSave(file);
        if (!outcome.refused) ++accepted;
        EXPECT_TRUE(outcome.problems.empty()) << source.lexically_relative(DREV_SOURCE_DIR) << describe(outcome);
    }
    EXPECT_GE(accepted, 25) << "the samples and fixtures that the program holds";
}

// ---------------------------------------------------------------- one change each to a sample

struct OneChange {
    std::string name;
    std::function<void(xml::Document&)> change;
    // The fields a refusal may name (table, field): the one changed, by default.
    std::vector<std::pair<std::string, std::string>> named;
};

// Passes appended up to `count`, each a copy of the last, numbered and named by its place.
void passesUpTo(xml::Document& document, int count) {
    for (int n = static_cast<int>(document.selectNodes("//tblDREVSysPasses").size()) + 1; n <= count; ++n) {
        xml::Node pass = CopyRowAfter(document.selectNodes("//tblDREVSysPasses").back());
        pass.firstChildElement("Pass_Num").setText(std::to_string(n));
        pass.firstChildElement("Pass_ID").setText(std::to_string(n));
        pass.firstChildElement("Pass_Name").setText("Pass " + std::to_string(n));
    }
}

// For each field of the sample (the concentration of its first solute): 0, a negative
// value, a whole number beyond any list and count, no value and the field missing (a field
// twice the schema refuses); each row twice; and the counts beyond what a system holds.
std::vector<OneChange> variantsOf(const xml::Document& sample, const storage::ProjectFieldTypes& types) {
    std::vector<OneChange> variants;
    std::function<void(const xml::Node&, const std::string&)> walk = [&](const xml::Node& node, const std::string& path) {
        std::map<std::string, int> seen;
        for (const xml::Node& child : node.childElements()) {
            const std::string name = child.name();
            const int n = ++seen[name];
            const std::string here = path + "/" + name + "[" + std::to_string(n) + "]";
            if (name.rfind("tbl", 0) == 0) {
                if (name == "tblDREVCaseFeedConc" && n > 1) continue;
                // A row twice repeats its number, which names one row.
                static const std::map<std::string, std::string> numbers = {
                    {"tblDREVCases", "Case_Num"}, {"tblDREVCaseFeed", "Water_ID"}, {"tblDREVCaseFeedConc", "Solute_ID"},
                    {"tblDREVSysPasses", "Pass_Num"}, {"tblDREVSysStages", "Stage_Num"}};
                if (const auto number = numbers.find(name); number != numbers.end())
                    variants.push_back({here + " twice", [here](xml::Document& d) { CopyRowAfter(d.selectSingleNode(here)); },
                                        {{name, number->second}}});
                walk(child, here);
                continue;
            }
            const std::pair<std::string, std::string> field{node.name(), name};
            // A text holds any text: only its value missing counts. Lists and counts are of
            // whole numbers: only those go beyond them.
            const storage::FieldKind kind = types.KindOf(node.name(), name);
            const bool text = kind == storage::FieldKind::Text;
            const bool whole = kind == storage::FieldKind::Int16 || kind == storage::FieldKind::Int32;
            for (const char* value : {"0", "-1", "99", ""})
                if (text ? !*value : whole || std::string_view(value) != "99")
                    variants.push_back({here + " = \"" + value + "\"",
                                        [here, value](xml::Document& d) { d.selectSingleNode(here).setText(value); },
                                        {field}});
            variants.push_back({here + " missing", [here](xml::Document& d) { d.selectSingleNode(here).remove(); }, {field}});
        }
    };
    walk(sample.root(), "/dataroot");
    variants.push_back({"three passes", [](xml::Document& d) { passesUpTo(d, 3); }, {}});
    variants.push_back({"nine passes", [](xml::Document& d) { passesUpTo(d, 9); }, {}});
    variants.push_back({"no case", [](xml::Document& d) { d.selectSingleNode("//tblDREVCases").remove(); }, {}});
    // Names that read as numbers beyond a list's numbers (choosing them said "Err # 6").
    variants.push_back({"a pass named 40000", [](xml::Document& d) {
                            d.selectSingleNode("//tblDREVSysPasses/Pass_Name").setText("40000");
                        }, {}});
    variants.push_back({"a stage named 1e20", [](xml::Document& d) {
                            d.selectSingleNode("//tblDREVSysStages/SName").setText("1e20");
                        }, {}});
    // A single pass whose recycle of a second pass's concentrate is switched on without a
    // flow: held (showing it switched the recycle off).
    variants.push_back({"one pass whose recycle is switched on without a flow", [](xml::Document& d) {
                            d.selectSingleNode("//tblDREVSysPasses/RecircOption").setText("2");
                        }, {}});
    // A recycle of pass 2's concentrate in a system of one pass, switched on and off.
    for (const char* option : {"0", "2"})
        variants.push_back({std::string("one pass recycling 20 with option ") + option,
                            [option](xml::Document& d) {
                                xml::Node pass = d.selectSingleNode("//tblDREVSysPasses");
                                pass.firstChildElement("RecircOption").setText(option);
                                pass.firstChildElement("SideStream").setText("20");
                            },
                            {{"tblDREVSysPasses", "SideStream"}}});
    return variants;
}

// The changes of the sample of two passes that a sample of one pass cannot show: the pass
// recycle of every option, blending, a small commercial system.
std::vector<OneChange> twoPassVariants() {
    std::vector<OneChange> variants;
    for (const char* option : {"0", "1", "2", "3"})
        variants.push_back({std::string("pass 1 recycles 20 with option ") + option,
                            [option](xml::Document& d) {
                                xml::Node first = d.selectSingleNode("//tblDREVSysPasses");
                                first.firstChildElement("RecircOption").setText(option);
                                first.firstChildElement("SideStream").setText("20");
                            },
                            {}});
    variants.push_back({"pass 2 recycles 2 with option 1", [](xml::Document& d) {
                            xml::Node second = d.selectNodes("//tblDREVSysPasses")[1];
                            second.firstChildElement("RecircOption").setText("1");
                            second.firstChildElement("SideStream").setText("2");
                        }, {}});
    variants.push_back({"a small commercial system of large elements", [](xml::Document& d) {
                            d.selectSingleNode("//tblDREVCases/SmallCommercial").setText("1");
                        }, {}});
    variants.push_back({"three passes", [](xml::Document& d) { passesUpTo(d, 3); }, {}});
    return variants;
}

// ---------------------------------------------------------------- the fields showing a case ties

// Pairs of fields that showing a case ties, each as the program itself writes it or as a
// converted project holds it, in the one-pass sample: the water types of the feeds and of
// pass 1 (the blend's), one feed or several or none, in either guideline set with types
// outside its list (2 is of the standard guidelines only, 10 of the small-commercial
// only); and a stage recycle on each stage, its pass's tick on or off, with a flow or only
// a ratio. Each is opened, looked through and saved as it was opened.
std::vector<OneChange> tiedPairVariants() {
    std::vector<OneChange> variants;
    auto caseField = [](xml::Document& d, const char* field, const std::string& value) {
        d.selectSingleNode(std::string("//tblDREVCases/") + field).setText(value);
    };
    auto passType = [](xml::Document& d, int type) {
        d.selectSingleNode("//tblDREVSysPasses/Water_Type").setText(waterTypeName(type));
    };
    const int types[] = {1, 2, 10};
    for (const int small : {0, 1}) {
        const std::string set = small ? "small commercial" : "standard";
        for (const int feed : types)
            for (const int pass : types)
                variants.push_back({set + ", one feed of type " + std::to_string(feed) + ", pass 1 of type " +
                                        std::to_string(pass),
                                    [=](xml::Document& d) {
                                        caseField(d, "SmallCommercial", std::to_string(small));
                                        d.selectSingleNode("//tblDREVCaseFeed/Water_Type_ID").setText(std::to_string(feed));
                                        passType(d, pass);
                                    },
                                    {}});
        for (const auto& [one, two] : std::vector<std::pair<int, int>>{{1, 2}, {2, 1}, {1, 10}, {10, 2}})
            for (const int pass : types) {
                const int first = one, second = two;
                variants.push_back({set + ", feeds of types " + std::to_string(first) + " and " + std::to_string(second) +
                                        ", pass 1 of type " + std::to_string(pass),
                                    [=](xml::Document& d) {
                                        caseField(d, "SmallCommercial", std::to_string(small));
                                        xml::Node one = d.selectSingleNode("//tblDREVCaseFeed");
                                        xml::Node two = CopyRowAfter(one);
                                        two.firstChildElement("Water_ID").setText("2");
                                        for (xml::Node feed : {one, two}) feed.firstChildElement("Fraction").setText("0.5");
                                        one.firstChildElement("Water_Type_ID").setText(std::to_string(first));
                                        two.firstChildElement("Water_Type_ID").setText(std::to_string(second));
                                        passType(d, pass);
                                    },
                                    {}});
            }
        for (const int pass : types)
            for (const bool ions : {true, false})
                variants.push_back({set + ", no feed, pass 1 of type " + std::to_string(pass) +
                                        (ions ? ", entered ion by ion" : ", entered as a total of solutes"),
                                    [=](xml::Document& d) {
                                        caseField(d, "SmallCommercial", std::to_string(small));
                                        caseField(d, "EnterIons", ions ? "-1" : "0");
                                        d.selectSingleNode("//tblDREVCaseFeed").remove();
                                        passType(d, pass);
                                    },
                                    {}});
    }
    for (const int stage : {1, 2})
        for (const bool ticked : {true, false})
            for (const bool flow : {true, false})
                variants.push_back({"a stage recycle on stage " + std::to_string(stage) + (flow ? " of 12" : " of a ratio only") +
                                        ", its pass's tick " + (ticked ? "on" : "off"),
                                    [=](xml::Document& d) {
                                        xml::Node row = d.selectNodes("//tblDREVSysStages")[static_cast<std::size_t>(stage - 1)];
                                        row.firstChildElement("RecFrom").setText("2");
                                        row.firstChildElement("RecRatio").setText("0.5");
                                        if (flow) row.firstChildElement("RecStream").setText("12");
                                        d.selectSingleNode("//tblDREVSysPasses/StageRecirc").setText(ticked ? "true" : "false");
                                    },
                                    {}});
    return variants;
}

// A refusal opens with the line every refusal opens with and names one of the fields.
void expectRefusalNames(const Outcome& outcome, const OneChange& variant) {
    const std::size_t opening = outcome.refusal.find("\r\n\r\n");
    ASSERT_NE(opening, std::string::npos) << outcome.refusal;
    EXPECT_EQ(outcome.refusal.substr(opening + 4, std::string(kRefusal).size()), kRefusal) << outcome.refusal;
    if (variant.named.empty()) return;
    bool named = false;
    for (const auto& [table, field] : variant.named) {
        // A concentration is named with its solute ("the concentration of Ca").
        const std::string label = field == "Concentration" ? "the concentration" : storage::ProjectFieldLabel(table, field);
        named = named || outcome.refusal.find(label) != std::string::npos;
    }
    EXPECT_TRUE(named) << outcome.refusal;
}

void holdForEvery(ProjectRoundTripTest& test, const std::vector<OneChange>& variants, const xml::Document& sample,
                  int& refused) {
    for (const OneChange& variant : variants) {
        xml::Document document = sample.clone();
        variant.change(document);
        const Outcome outcome = test.openAndSave(test.projectFile(document));
        if (outcome.refused) {
            ++refused;
            expectRefusalNames(outcome, variant);
        }
        EXPECT_TRUE(outcome.problems.empty()) << variant.name << describe(outcome);
    }
}

TEST_F(ProjectRoundTripTest, EveryOneChangeOfASampleIsSavedAsItWasOpenedOrRefused) {
    const xml::Document onePass = documentOf(fs::path(DREV_SOURCE_DIR) / "data/samples/brackish_one_pass.drev");
    const std::vector<OneChange> variants = variantsOf(onePass, types_);
    int refused = 0;
    holdForEvery(*this, variants, onePass, refused);
    // Both kinds are met: values held and values refused.
    EXPECT_GT(refused, 100);
    EXPECT_LT(refused, static_cast<int>(variants.size()) - 100);

    const xml::Document twoPasses = documentOf(fs::path(DREV_SOURCE_DIR) / "data/samples/two_pass_blending.drev");
    int refusedOfTwo = 0;
    holdForEvery(*this, twoPassVariants(), twoPasses, refusedOfTwo);
    EXPECT_EQ(refusedOfTwo, 1) << "three passes";
}

// Showing a case writes nothing into the project: every pair of fields that showing ties is
// kept, and saved as it was opened.
TEST_F(ProjectRoundTripTest, EveryPairOfFieldsThatShowingACaseTiesIsSavedAsItWasOpened) {
    const xml::Document onePass = documentOf(fs::path(DREV_SOURCE_DIR) / "data/samples/brackish_one_pass.drev");
    for (const OneChange& variant : tiedPairVariants()) {
        xml::Document document = onePass.clone();
        variant.change(document);
        const Outcome outcome = openAndSave(projectFile(document));
        EXPECT_FALSE(outcome.refused) << variant.name << ": " << outcome.refusal;
        EXPECT_TRUE(outcome.problems.empty()) << variant.name << describe(outcome);
    }
}

}  // namespace
}  // namespace drev::rules::testing
