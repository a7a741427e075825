// A project file opened and saved without an edit writes the design it holds, or the open
// refuses it. Every project file among the samples, the test fixtures and the fuzzing
// corpus, and a table of one-change variants of a sample, is opened with File > Open (the
// preferred unit set the file's own), looked through as an engineer looks (every case
// chosen in the case list, on it every tab, every pass and every stage) and saved with the
// entry form's File > Save. Read back, every field the reader reads holds what the file
// held, the save's date aside, but for the changes the open and the showing of a case are
// made to make, each listed below with its reason; or the open refused the file, under the
// refusals' opening line and naming the field. Each one-change variant states which it
// expects, so that an open that refuses what the program holds fails as surely as a save
// that changes a design. Nine passes (a save wrote two), a recycle flow of one pass
// (written back as 0, or "Subscript out of range") and two cases numbered 1 (the second
// never shown) were each taken without a word; feed shares of 99.95 %, which the
// calculation takes, were refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "drev/base/constants.h"
#include "drev/base/error.h"
#include "drev/base/plant_limits.h"
#include "drev/base/text.h"
#include "drev/base/xml.h"
#include "drev/rules/case/case_editing.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/element_assignment.h"
#include "drev/storage/numbers.h"
#include "drev/storage/project_field_words.h"
#include "drev/storage/project_schema_types.h"
#include "drev/storage/zip_file.h"
#include "drev/test/derived_on_showing.h"
#include "drev/test/file_number.h"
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

// What the open does with a variant: keeps it (and the save writes it back), or refuses
// it as a damaged file (against the project schema) or as a sound one holding a value the
// program cannot hold.
enum class Expect { Kept, RefusedAsDamaged, RefusedAsNotHeld };

struct OneChange {
    std::string name;
    std::function<void(xml::Document&)> change;
    // The fields a refusal may name (table, field): the one changed, by default.
    std::vector<std::pair<std::string, std::string>> named;
    Expect expected = Expect::Kept;
};

// What the program holds of a field of the sample given `value` (nullptr: the field left
// out), as its entry form shows it, its calculation reads it and its converter writes it.
Expect expectedOf(std::string_view field, storage::FieldKind kind, const char* value) {
    using Kind = storage::FieldKind;
    // Fields that files of earlier versions lack or leave empty: read with their defaults.
    static const std::set<std::string_view> mayLack = {"EnablePWTdP", "BlendPermeate", "BlendPermeateFlow",
                                                       "BoosterPumpOption"};
    static const std::set<std::string_view> mayBeEmpty = {"EnablePWTdP", "BlendPermeate", "BlendPermeateFlow",
                                                          "PumpEfficiency", "SideFeedpH", "SideFeedAmt",
                                                          "DegasificationAmt", "DegasificationType", "Concentration"};
    // The whole numbers that name no entry of their list, or not the row's place: 0, -1
    // and 99 of the generated values, as far as each field refuses them (a temperature unit
    // of 0 is °C, a concentration unit below 1 is mg/l, a dosing chemical of 0 is none, a
    // case numbered 99 is one of many; the vessels of a stage are at least 0, read as 1).
    static const std::map<std::string_view, std::set<std::string_view>> wholesNotHeld = {
        {"Flow_Unit_Idx", {"0", "-1", "99"}}, {"Press_Unit_Idx", {"0", "-1", "99"}}, {"Temp_Unit_Idx", {"-1", "99"}},
        {"Case_Num", {"0", "-1"}},            {"Dosing_Chem_Idx", {"-1", "99"}},     {"Balance_Chem_Idx", {"0", "-1", "99"}},
        {"Scaling_Type", {"-1", "99"}},       {"Scaling_Membrane", {"-1", "99"}},    {"Conc_Unit_Index", {"99"}},
        {"Water_Type_ID", {"0", "-1", "99"}}, {"Solute_ID", {"0", "-1", "99"}},     {"Pass_Num", {"0", "-1", "99"}},
        {"Pass_ID", {"0", "-1", "99"}},       {"Stage_Num", {"0", "-1", "99"}},     {"RecircOption", {"-1", "99"}},
        {"DegasificationType", {"-1", "99"}}, {"Num_PV", {"-1"}},
    };
    // The schema's own bounds: a project file holds every field but those read with a
    // default, a date where a date stands, and at most 16 elements in a vessel.
    if (!value) return mayLack.count(field) ? Expect::Kept : Expect::RefusedAsDamaged;
    const std::string_view text(value);
    if (field == "Num_Ele_In_PV") return text == "0" ? Expect::Kept : Expect::RefusedAsDamaged;
    if (kind == Kind::DateTime) return text.empty() ? Expect::Kept : Expect::RefusedAsDamaged;
    if (kind == Kind::Text) return Expect::Kept;
    if (text.empty()) return mayBeEmpty.count(field) ? Expect::Kept : Expect::RefusedAsNotHeld;
    if (const auto list = wholesNotHeld.find(field); list != wholesNotHeld.end())
        return list->second.count(text) ? Expect::RefusedAsNotHeld : Expect::Kept;
    // The only feed water of a case has the whole share; a system of one pass recycles
    // nothing of a second.
    if (field == "Fraction" || (field == "SideStream" && text != "0")) return Expect::RefusedAsNotHeld;
    // The waters and flows of a plant (the sample's in °C and gpm): a temperature of liquid
    // water, a pH above 0 (the adjusted pH 0 is none), no negative TDS, concentration or
    // flow.
    static const std::set<std::string_view> ofThePlant = {"Temperature", "pH",        "PH",        "TDS",
                                                          "Concentration", "Feed_Flow", "Perm_Flow", "BlendPermeateFlow",
                                                          "RecStream"};
    if (ofThePlant.count(field) && (text == "-1" || (text == "0" && field == "PH"))) return Expect::RefusedAsNotHeld;
    return Expect::Kept;
}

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
                                        {{name, number->second}}, Expect::RefusedAsNotHeld});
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
                                        {field}, expectedOf(name, kind, value)});
            variants.push_back({here + " missing", [here](xml::Document& d) { d.selectSingleNode(here).remove(); }, {field},
                                expectedOf(name, kind, nullptr)});
        }
    };
    walk(sample.root(), "/dataroot");
    variants.push_back({"three passes", [](xml::Document& d) { passesUpTo(d, 3); }, {}, Expect::RefusedAsNotHeld});
    variants.push_back({"nine passes", [](xml::Document& d) { passesUpTo(d, 9); }, {}, Expect::RefusedAsNotHeld});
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
                            {{"tblDREVSysPasses", "SideStream"}}, Expect::RefusedAsNotHeld});
    // Two feed waters whose shares make the whole as the calculation takes them (within a
    // tenth of a percent), or not.
    for (const auto& shares : {std::pair{"0.4995", Expect::Kept}, std::pair{"0.5005", Expect::Kept},
                               std::pair{"0.4985", Expect::RefusedAsNotHeld}, std::pair{"0.5015", Expect::RefusedAsNotHeld}})
        variants.push_back({std::string("two feed waters of shares 0.5 and ") + shares.first,
                            [second = shares.first](xml::Document& d) {
                                xml::Node first = d.selectSingleNode("//tblDREVCaseFeed");
                                first.firstChildElement("Fraction").setText("0.5");
                                xml::Node other = CopyRowAfter(first);
                                other.firstChildElement("Water_ID").setText("2");
                                other.firstChildElement("Fraction").setText(second);
                            },
                            {}, shares.second});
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
    variants.push_back({"three passes", [](xml::Document& d) { passesUpTo(d, 3); }, {}, Expect::RefusedAsNotHeld});
    // Names as the pass list shows them: an unnamed pass n is "Pass n", or a name no other
    // pass has where one has that; two passes named alike are refused (the Configuration
    // tab finds a pass by its name).
    const auto named = [](const char* first, const char* second) {
        return [first, second](xml::Document& d) {
            d.selectNodes("//tblDREVSysPasses/Pass_Name")[0].setText(first);
            d.selectNodes("//tblDREVSysPasses/Pass_Name")[1].setText(second);
        };
    };
    variants.push_back({"two unnamed passes", named("", ""), {}});
    variants.push_back({"an unnamed pass and a pass named \"Pass 1\"", named("", "Pass 1"), {}});
    variants.push_back({"a pass named \"pass 2\" and an unnamed pass", named("pass 2", " "), {}});
    variants.push_back({"two passes named alike", named("Pass 2", " PASS 2 "), {{"tblDREVSysPasses", "Pass_Name"}},
                        Expect::RefusedAsNotHeld});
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

// A refusal opens with the line of its kind and names one of the fields.
void expectRefusalNames(const Outcome& outcome, const OneChange& variant) {
    const std::size_t opening = outcome.refusal.find("\r\n\r\n");
    ASSERT_NE(opening, std::string::npos) << outcome.refusal;
    const std::string line = variant.expected == Expect::RefusedAsDamaged ? kDamaged : kNotHeld;
    EXPECT_EQ(outcome.refusal.substr(opening + 4, line.size()), line) << variant.name << "\n" << outcome.refusal;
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
        EXPECT_EQ(outcome.refused, variant.expected != Expect::Kept)
            << variant.name << (outcome.refused ? " was refused: " + outcome.refusal : std::string(" was kept"));
        if (outcome.refused) {
            ++refused;
            if (variant.expected != Expect::Kept) expectRefusalNames(outcome, variant);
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
    EXPECT_EQ(refusedOfTwo, 2) << "three passes, and two passes named alike";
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

// ---------------------------------------------------------------- texts at their edges

// The texts a project file may hold where the entry form shows a text: blank, blanks around
// it, characters beyond ASCII and those XML escapes, a long one, the name the form takes for
// none, and names that read as numbers.
const std::vector<std::string>& edgeTexts() {
    static const std::vector<std::string> texts = {
        "", " ", "   ", " leading", "trailing ", "  both  ", "Kläranlage Ü – Ø ✓ 水处理", "& <Ende> \"x\" 'y'",
        std::string(3000, 'w') + " ", "untitled", " Untitled ", "40000", "1e20", "Pass 1", "Stage 2"};
    return texts;
}

// Every text of the entry form shown (the project's name, information, analyst and company;
// each case's note and system name; each pass's, stage's and vessel's name) holding a text
// at its edge, in a project of two cases of two passes of two stages: each text meets every
// edge once over the files, beside others at theirs. Opened, looked through (every case,
// tab, pass and stage shown) and saved: the file as it was opened, but where a rule names
// what has no name (an unnamed pass, derived_on_showing.h). Only the engineer's edit may
// trim a text; showing a case writes nothing.
TEST_F(ProjectRoundTripTest, EveryTextOfTheEntryFormAtItsEdgesIsSavedAsItWasOpened) {
    const xml::Document sample = documentOf(fs::path(DREV_SOURCE_DIR) / "data/samples/two_pass_blending.drev");
    const std::size_t edges = edgeTexts().size();
    // Names a list finds its entries by differ from each other's (the open refuses two
    // passes or two stages of a pass named alike; unnamed passes are named by their place,
    // unnamed stages are alike): a name another entry has takes its place as a suffix.
    const auto distinct = [](std::vector<std::string> names, bool blanksAlike) {
        for (std::size_t k = 1; k < names.size(); ++k)
            for (std::size_t j = 0; j < k; ++j)
                if ((blanksAlike || !trim(names[k]).empty()) && equalsIgnoreCase(trim(names[k]), trim(names[j])))
                    names[k] += " (" + std::to_string(k + 1) + ")";
        return names;
    };
    for (std::size_t k = 0; k < edges; ++k) {
        // The text of the n-th field of file k: edge k + n.
        std::size_t place = 0;
        const auto edge = [&] { return edgeTexts()[(k + place++) % edges]; };
        xml::Document document = sample.clone();
        xml::Node first = document.selectSingleNode("//tblDREVCases");
        xml::Node second = CopyRowAfter(first);
        second.firstChildElement("Case_Num").setText("2");
        document.selectSingleNode("//tblDREVProject/Num_Cases").setText("2");
        std::string description;
        const auto set = [&](xml::Node row, const char* name, const std::string& text) {
            row.firstChildElement(name).setText(text);
            description += std::string("\n  ") + name + " = \"" + text.substr(0, 40) + (text.size() > 40 ? "…\"" : "\"");
        };
        const xml::Node project = document.selectSingleNode("//tblDREVProject");
        for (const char* field : {"Project_Name", "Project_Info", "Analyzer", "CompanyInfo"}) set(project, field, edge());
        for (xml::Node item : {first, second}) {
            for (const char* field : {"Case_Notes", "Sys_Name"}) set(item, field, edge());
            const auto passes = rowsOf(item, "tblDREVSysPasses");
            std::vector<std::string> passNames;
            for (std::size_t p = 0; p < passes.size(); ++p) passNames.push_back(edge());
            passNames = distinct(passNames, false);
            for (std::size_t p = 0; p < passes.size(); ++p) {
                set(passes[p], "Pass_Name", passNames[p]);
                const auto stages = rowsOf(passes[p], "tblDREVSysStages");
                std::vector<std::string> stageNames;
                for (std::size_t s = 0; s < stages.size(); ++s) stageNames.push_back(edge());
                stageNames = distinct(stageNames, true);
                for (std::size_t s = 0; s < stages.size(); ++s) {
                    set(stages[s], "SName", stageNames[s]);
                    set(stages[s], "PV_Name", edge());
                }
            }
        }
        const Outcome outcome = openAndSave(projectFile(document));
        EXPECT_FALSE(outcome.refused) << description << "\n" << outcome.refusal;
        EXPECT_TRUE(outcome.problems.empty()) << description << describe(outcome);
    }
}

// ---------------------------------------------------------------- water types

// The water type of pass 1 of a case as a file may hold it: none, one the configuration's
// list does not know, and every type of the list, in the case's guideline set or in the
// other one; in case 1 or case 2 of two, with one feed water or two of other types. Opened,
// looked through (every case, tab, pass and stage) and saved: every water type as the file
// named it, but where the open reads a pass without one as water type 1, which
// derived_on_showing.h lists (the walks' and journeys' look to the same list). Showing a
// case selects the shown feed's type without writing it.
TEST_F(ProjectRoundTripTest, EveryWaterTypeOfAPassIsSavedAsItWasOpened) {
    const xml::Document sample = documentOf(fs::path(DREV_SOURCE_DIR) / "data/samples/two_pass_blending.drev");
    std::vector<std::string> types = {"", "Canal water, as the client names it"};
    std::vector<int> identifiers;
    for (const auto& type : *storage::state().WaterTypeList) {
        types.push_back(type->RName());
        identifiers.push_back(type->ID());
    }
    ASSERT_GT(identifiers.size(), 2u);
    // Each type once, the empty one in every placement: the case it lies in, the feeds and
    // the guideline set follow the file's number.
    std::vector<std::pair<std::string, std::size_t>> files;
    for (std::size_t k = 0; k < types.size(); ++k) files.emplace_back(types[k], k);
    for (std::size_t k = 1; k < 8; ++k) files.emplace_back("", k);
    for (const auto& [passType, k] : files) {
        const std::size_t shownCase = k % 2, feedCount = 1 + (k / 2) % 2;
        const bool smallCommercial = (k / 4) % 2 == 1;
        xml::Document document = sample.clone();
        xml::Node first = document.selectSingleNode("//tblDREVCases");
        xml::Node second = CopyRowAfter(first);
        second.firstChildElement("Case_Num").setText("2");
        document.selectSingleNode("//tblDREVProject/Num_Cases").setText("2");
        xml::Node item = shownCase == 0 ? first : second;
        item.firstChildElement("SmallCommercial").setText(smallCommercial ? "1" : "0");
        item.firstChildElement("tblDREVSysPasses").firstChildElement("Water_Type").setText(passType);
        if (feedCount == 2) {
            xml::Node feed = item.firstChildElement("tblDREVCaseFeed");
            xml::Node other = CopyRowAfter(feed);
            feed.firstChildElement("Fraction").setText("0.5");
            other.firstChildElement("Fraction").setText("0.5");
            other.firstChildElement("Water_ID").setText("2");
            other.firstChildElement("Water_Type_ID").setText(std::to_string(identifiers[k % identifiers.size()]));
        }
        const std::string description = "pass 1 of case " + std::to_string(shownCase + 1) + " of type \"" + passType +
                                        "\", " + std::to_string(feedCount) + " feed(s), guideline set " +
                                        (smallCommercial ? "small commercial" : "standard");
        const fs::path file = projectFile(document);
        const xml::Document opened = documentOf(file);
        const Outcome outcome = openAndSave(file);
        ASSERT_FALSE(outcome.refused) << description << "\n" << outcome.refusal;
        EXPECT_TRUE(outcome.problems.empty()) << description << describe(outcome);

        const xml::Document saved = documentOf(file);
        auto differences = drev::test::DocumentDifferences(opened, saved, {"Design_Date"}, 0.0, 0.0);
        std::erase_if(differences, [&](const drev::test::DocumentDifference& d) {
            const bool waterType = d.path.ends_with("/Water_Type") || d.path.ends_with("/Water_Type_ID");
            return !waterType || drev::test::DerivedOnShowing(d, saved);
        });
        EXPECT_TRUE(differences.empty()) << description << "\n" << drev::test::DescribeDifferences(differences);
        const std::string written =
            saved.selectNodes("//tblDREVCases")[shownCase].firstChildElement("tblDREVSysPasses").firstChildElement("Water_Type").text();
        EXPECT_EQ(written, passType.empty() ? waterTypeName(1) : passType) << description;
    }
}

// ---------------------------------------------------------------- the comparison the walks share

// A saved document compared with the one opened (UnexplainedChanges, which the walks' check
// that looking writes nothing uses too), over the brackish sample: every entered value
// changed is caught, a feed's concentrations are matched by their solute wherever their
// rows stand, and what the open rewrites is accepted.
class SavedAgainstOpened : public ProjectRoundTripTest {
protected:
    static xml::Document sample() { return documentOf(fs::path(DREV_SOURCE_DIR) / "data/samples/brackish_one_pass.drev"); }
    static xml::Node project(const xml::Document& document) { return document.selectSingleNode("/dataroot/tblDREVProject"); }
    static std::vector<xml::Node> concentrations(const xml::Document& document) {
        return document.selectNodes("/dataroot/tblDREVProject/tblDREVCases/tblDREVCaseFeed/tblDREVCaseFeedConc");
    }
    // The feed's concentration rows in the reverse order.
    static void reverseConcentrations(const xml::Document& document) {
        const std::vector<xml::Node> rows = concentrations(document);
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) row->parent().appendChild(*row);
    }
    std::vector<std::string> changes(const xml::Document& opened, xml::Document& saved) {
        return UnexplainedChanges(types_, opened, saved);
    }
};

TEST_F(SavedAgainstOpened, EveryConcentrationChangedIsCaughtUnderItsSoluteWhereverItsRowStands) {
    const std::size_t rows = concentrations(sample()).size();
    ASSERT_GT(rows, 10u);
    for (std::size_t k = 0; k < rows; ++k) {
        for (const bool reordered : {false, true}) {
            const xml::Document opened = sample();
            xml::Document saved = sample();
            if (reordered) reverseConcentrations(opened);
            EXPECT_EQ(changes(opened, saved), std::vector<std::string>()) << "unchanged, reordered " << reordered;
            const xml::Node row = concentrations(saved)[k];
            const std::string solute = trim(row.firstChildElement("Solute_ID").text());
            const double value = numberAt(row, "Concentration");
            row.firstChildElement("Concentration").setText(drev::test::ShortestNumberText(value * 1.5 + 2.0));
            const std::vector<std::string> found = changes(opened, saved);
            ASSERT_EQ(found.size(), 1u) << "solute " << solute << ", reordered " << reordered;
            EXPECT_TRUE(found.front().starts_with("tblDREVProject/tblDREVCases[1]/tblDREVCaseFeed[1]/tblDREVCaseFeedConc[" +
                                                  solute + "]/Concentration: "))
                << found.front();
        }
    }
}

TEST_F(SavedAgainstOpened, AConcentrationTheSaveLeavesOutIsCaughtUnlessItWasZero) {
    const xml::Document original = sample();
    for (const xml::Node& left : concentrations(original)) {
        const std::string solute = trim(left.firstChildElement("Solute_ID").text());
        const xml::Document opened = sample();
        xml::Document saved = sample();
        for (xml::Node row : concentrations(saved))
            if (trim(row.firstChildElement("Solute_ID").text()) == solute) row.remove();
        const bool held = numberAt(left, "Concentration") != 0.0;
        const std::vector<std::string> found = changes(opened, saved);
        EXPECT_EQ(found.size(), held ? 1u : 0u) << "solute " << solute << ": " << ::testing::PrintToString(found);
    }
}

// Entered values of every level of the project, each changed alone in the saved document.
TEST_F(SavedAgainstOpened, AChangedEnteredValueIsCaught) {
    const std::vector<std::pair<std::string, std::string>> entered = {
        {"Project_Name", "Another well"},
        {"tblDREVCases/Case_Notes", "other notes"},
        {"tblDREVCases/Feed_Flow", "210"},
        {"tblDREVCases/Conc_Unit_Index", "2"},
        {"tblDREVCases/tblDREVCaseFeed/PH", "7.7"},
        {"tblDREVCases/tblDREVSysPasses/tblDREVSysStages/Num_PV", "5"},
        {"tblDREVCases/tblDREVSysPasses/tblDREVSysStages/PumpEfficiency", "0.7"},
    };
    for (const auto& [path, value] : entered) {
        const xml::Document opened = sample();
        xml::Document saved = sample();
        xml::Node field = project(saved).selectSingleNode(path);
        ASSERT_TRUE(field) << path;
        field.setText(value);
        EXPECT_EQ(changes(opened, saved).size(), 1u) << path;
    }
}

// What the open rewrites: a field of the opened document as another program or a hand wrote
// it, beside what the save writes of it; and a file without a case, saved with the case of a
// new project.
TEST_F(SavedAgainstOpened, WhatTheOpenRewritesIsAccepted) {
    struct Rewrite {
        std::string path, opened, saved;   // "": the element left out of the opened document
    };
    const std::vector<Rewrite> rewritten = {
        {"tblDREVCases/Conc_Unit_Index", "0", "1"},
        {"tblDREVCases/Conc_Unit_Index", "-3", "1"},
        {"tblDREVCases/tblDREVSysPasses/tblDREVSysStages/Num_PV", "0", "1"},
        {"tblDREVCases/tblDREVSysPasses/tblDREVSysStages/Num_Ele_In_PV", "0", "1"},
        {"tblDREVCases/tblDREVSysPasses/tblDREVSysStages/PumpEfficiency", " ", "0.8"},
        {"tblDREVCases/EnablePWTdP", "", "true"},
        {"tblDREVCases/BlendPermeateFlow", "", "0"},
    };
    for (const Rewrite& rewrite : rewritten) {
        const xml::Document opened = sample();
        xml::Document saved = sample();
        xml::Node field = project(opened).selectSingleNode(rewrite.path);
        ASSERT_TRUE(field) << rewrite.path;
        if (rewrite.opened.empty())
            field.remove();
        else
            field.setText(rewrite.opened);
        project(saved).selectSingleNode(rewrite.path).setText(rewrite.saved);
        EXPECT_EQ(changes(opened, saved), std::vector<std::string>()) << rewrite.path << " " << rewrite.opened;
    }
    {
        // Concentration rows left out of the file, the others in another order: the save
        // writes them all, in the order of their solutes, the ones left out at 0.
        const xml::Document opened = sample();
        const std::vector<xml::Node> rows = concentrations(opened);
        for (std::size_t k = 0; k < rows.size(); k += 2) xml::Node(rows[k]).remove();
        reverseConcentrations(opened);
        xml::Document saved = sample();
        const std::vector<xml::Node> all = concentrations(saved);
        for (std::size_t k = 0; k < all.size(); k += 2) all[k].firstChildElement("Concentration").setText("0");
        EXPECT_EQ(changes(opened, saved), std::vector<std::string>()) << "concentration rows left out";
    }
    const xml::Document caseless = sample();
    for (xml::Node item : project(caseless).selectNodes("tblDREVCases")) item.remove();
    xml::Document saved = sample();
    project(saved).selectSingleNode("Temp_Unit_Idx").setText("2");
    EXPECT_EQ(changes(caseless, saved), std::vector<std::string>()) << "a file without a case";
    project(saved).selectSingleNode("Project_Name").setText("Another well");
    EXPECT_EQ(changes(caseless, saved).size(), 1u) << "a file without a case whose name changed";
}

// ---------------------------------------------------------------- what the entry form takes

namespace {

// The brackish sample with its feed given as a TDS alone.
xml::Document totalTdsSample() {
    xml::Document sample = documentOf(fs::path(DREV_SOURCE_DIR) / "data/samples/brackish_one_pass.drev");
    sample.selectSingleNode("//tblDREVCases/EnterIons").setText("0");
    return sample;
}

// The case's TDS as the saved file holds it [mg/l].
std::optional<double> tdsIn(const fs::path& saved) {
    return drev::test::fileNumber(documentOf(saved).selectSingleNode("//tblDREVCases/TDS").text());
}

// On the Feed tab: `text` typed as the TDS and left, then File > Save.
std::function<void(form::frmEntry&)> typingTheTds(const std::string& text) {
    return [text](form::frmEntry& form) {
        form.state.userSetValue({"SSTab1", -1}, form::TabFeed);
        form.state.userTyped(form::feed_tab::Tds, text);
        form.state.userLeaves(form::feed_tab::Tds);
        form.state.userClicked({"mnuFileSave", -1});
    };
}

}  // namespace

// A TDS typed on the Feed tab of a case entered as a TDS, at every edge of what the
// dissolved solids of a water can be and at numbers of every size and sign drawn from a
// fixed seed, then File > Save: the field takes a number the open takes (the saved file
// opens again, holding it) and refuses, with a message, one the open would refuse (the
// file holds the TDS it held).
TEST_F(ProjectRoundTripTest, EveryTdsTheFeedTabTakesIsOneTheOpenTakes) {
    const xml::Document sample = totalTdsSample();
    const fs::path file = projectFile(sample, "tds.drev");
    const double heldTds = tdsIn(file).value();
    const plant_limits::Span range = plant_limits::EnteredTotalMgL;
    std::vector<double> typed = {range.lowest, std::nextafter(range.lowest, -1.0), -1.0, 1e-12,
                                 999999.5, range.highest, range.highest + 1.0, 1e300};
    std::mt19937 draw(93);
    std::uniform_real_distribution<double> exponent(-6.0, 9.0);
    for (int k = 0; k < 12; ++k) typed.push_back((k % 3 == 0 ? -1.0 : 1.0) * std::pow(10.0, exponent(draw)));
    for (const double tds : typed) {
        const std::string text = storage::ShowPlainNumber(tds);
        const double read = storage::ReadNumber(text).value();
        whileShown = typingTheTds(text);
        const fs::path edited = projectFile(sample, "tds.drev");
        Outcome outcome = openAndSave(edited);
        ASSERT_FALSE(outcome.refused) << outcome.refusal;
        const bool refusedByTheField =
            std::any_of(prompts.messages.begin(), prompts.messages.end(),
                        [](const auto& message) { return message.text.rfind("The TDS must be ", 0) == 0; });
        whileShown = nullptr;
        outcome = openAndSave(edited);
        EXPECT_FALSE(outcome.refused) << "TDS " << text << " typed and saved: " << outcome.refusal;
        if (range.holds(read)) {
            EXPECT_FALSE(refusedByTheField) << "TDS " << text;
            EXPECT_EQ(tdsIn(edited), read) << "TDS " << text;
        } else {
            EXPECT_TRUE(refusedByTheField) << "TDS " << text;
            EXPECT_EQ(tdsIn(edited), heldTds) << "TDS " << text;
        }
    }
}

// A TDS the engineer types on the Feed tab of a case entered as a TDS is an entered value:
// File > Save writes it as typed, to the digits the file holds, and the file opened again,
// looked through and saved writes it again. Totals of traces below the chemistry's floors of
// calcium and carbonate and just above them, of ordinary waters, just under a kilogram in a
// litre, and drawn from a fixed seed at every size in between, in mg/l, the one
// concentration unit the tab offers; 0, which the file would read as none, is refused
// (above).
TEST_F(ProjectRoundTripTest, ATdsTypedAsATotalIsSavedAsTypedAndOpensToTheSame) {
    const xml::Document sample = totalTdsSample();
    const plant_limits::Span range = plant_limits::EnteredTotalMgL;
    std::vector<double> typed = {std::nextafter(range.lowest, 1.0), 1e-9, trace::Calcium, 1e-6, trace::All,
                                 2 * trace::All, 0.001, 0.5, 500.0, 35000, 999999.0, 999999.5,
                                 std::nextafter(range.highest, 0.0)};
    std::mt19937 draw(2026);
    std::uniform_real_distribution<double> exponent(-12.0, 6.0);
    for (int k = 0; k < 12; ++k) typed.push_back(std::pow(10.0, exponent(draw)));
    for (const double tds : typed) {
        // Typed to every digit it has: the field reads back the number itself.
        const std::string text = drev::test::ShortestNumberText(tds);
        const double read = storage::ReadNumber(text).value();
        ASSERT_EQ(read, tds) << text;
        ASSERT_TRUE(range.holds(read)) << text;
        whileShown = typingTheTds(text);
        const fs::path edited = projectFile(sample, "total.drev");
        ASSERT_FALSE(openAndSave(edited).refused) << "TDS " << text;
        whileShown = nullptr;
        EXPECT_EQ(tdsIn(edited), read) << "TDS " << text << " typed and saved";
        const Outcome outcome = openAndSave(edited);
        ASSERT_FALSE(outcome.refused) << "TDS " << text << ": " << outcome.refusal;
        EXPECT_TRUE(outcome.problems.empty()) << "TDS " << text << describe(outcome);
        EXPECT_EQ(tdsIn(edited), read) << "TDS " << text << " opened and saved again";
    }
}

// Every other number field of the Feed tab, in the entry mode that shows it, typed at
// numbers of every size and sign (the ends of the ranges of a water's temperature, pH,
// flow and share among them) and left, then File > Save: whatever the field takes, the
// saved file opens again.
TEST_F(ProjectRoundTripTest, EveryNumberAFeedFieldTakesIsSavedInAFileThatOpensAgain) {
    const xml::Document sample = documentOf(fs::path(DREV_SOURCE_DIR) / "data/samples/brackish_one_pass.drev");
    const std::vector<double> numbers = {-1e300, -1.0, -1e-300, 0.0, 14.0, 65.0, 100.5, 1e300};
    struct Field {
        form::NamedControl control;
        bool ionsEntered;
    };
    for (const Field& field : {Field{form::feed_tab::FeedTemperature, false},
                               Field{form::feed_tab::FeedFlow, false}, Field{form::feed_tab::FeedTemperature, true},
                               Field{form::feed_tab::FeedPH, true}, Field{form::feed_tab::FeedPercent, true}}) {
        xml::Document document = sample.clone();
        document.selectSingleNode("//tblDREVCases/EnterIons").setText(field.ionsEntered ? "1" : "0");
        for (const double number : numbers) {
            const std::string text = storage::ShowPlainNumber(number);
            whileShown = [&](form::frmEntry& form) {
                form.state.userSetValue({"SSTab1", -1}, form::TabFeed);
                form.state.userTyped(field.control, text);
                form.state.userLeaves(field.control);
                form.state.userClicked({"mnuFileSave", -1});
            };
            const fs::path edited = projectFile(document, "typed.drev");
            ASSERT_FALSE(openAndSave(edited).refused);
            whileShown = nullptr;
            const Outcome outcome = openAndSave(edited);
            EXPECT_FALSE(outcome.refused) << field.control.objectName << (field.ionsEntered ? " (ions)" : " (TDS)") << " = "
                                          << text << ": " << outcome.refusal;
        }
    }
}

}  // namespace
}  // namespace drev::rules::testing
