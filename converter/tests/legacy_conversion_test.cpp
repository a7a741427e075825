// One legacy project into one project file, on databases held in memory: the document's
// elements and their order, the cases kept and their numbers, the text forms of the
// values, and the failures that write no file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "drev/base/error.h"
#include "drev/base/ole_date.h"
#include "drev/base/text.h"
#include "drev/converter/legacy_conversion.h"
#include "drev/test/errors.h"
#include "drev/test/legacy_fixture.h"
#include "drev/test/legacy_project_database.h"

namespace drev::converter {
namespace {

using namespace testing;
using drev::test::expectError;
namespace fs = std::filesystem;

std::vector<std::string> childNames(const xml::Node& element, bool tables) {
    std::vector<std::string> names;
    for (const xml::Node& child : element.childElements())
        if ((child.name().rfind("tblDREV", 0) == 0) == tables) names.push_back(child.name());
    return names;
}

template <std::size_t N>
std::vector<std::string> listOf(const std::array<const char*, N>& fields) {
    return std::vector<std::string>(fields.begin(), fields.end());
}

// Project 1: cases stored as 7, 3, 5 and 9 in that order. Case 3 has two passes stored
// 2, 1 with stages stored 2, 1; case 7 one pass and a feed without concentrations; case 5
// has feeds but no pass and case 9 a pass but no feed: both are left out. Project 2 is
// another project's rows that must not leak in.
storage::MemoryLegacyDatabase sampleDatabase() {
    storage::MemoryLegacyDatabase db;
    db.Add(table("tblDREVProject", {"DREV_ID", "Project_name", "Display_hint", "Num_Cases", "CompanyInfo"},
                 {{whole(1), text("Plant A"), whole(2), whole(4), text("Water Works")},
                  {whole(2), text("Plant B"), null, whole(1), null}}));
    db.Add(table("tblDREVCases", {"DREV_ID", "case_num", "Case_Notes", "Sys_Name"},
                 {{whole(1), whole(7), text("seven"), text("S7")},
                  {whole(1), whole(3), text("three"), text("S3")},
                  {whole(2), whole(3), text("other project"), text("X")},
                  {whole(1), whole(5), text("five"), text("S5")},
                  {whole(1), whole(9), text("nine"), text("S9")}}));
    db.Add(table("tblDREVCaseFeed", {"DREV_ID", "Case_Num", "Water_ID", "PH"},
                 {{whole(1), whole(3), whole(2), real(7.2)},
                  {whole(1), whole(7), whole(1), real(7.7)},
                  {whole(1), whole(3), whole(1), real(7.1)},
                  {whole(1), whole(5), whole(1), real(7.5)},
                  {whole(2), whole(3), whole(1), real(9.9)}}));
    db.Add(table("tblDREVCaseFeedConc", {"DREV_ID", "Case_Num", "Water_ID", "Solute_ID", "Concentration"},
                 {{whole(1), whole(3), whole(1), whole(1), real(80)},
                  {whole(1), whole(3), whole(2), whole(1), real(60)},
                  {whole(1), whole(3), whole(1), whole(10), real(141)},
                  {whole(2), whole(3), whole(1), whole(1), real(999)}}));
    db.Add(table("tblDREVSysPasses", {"DREV_ID", "Case_Num", "Pass_Num", "Pass_Name"},
                 {{whole(1), whole(3), whole(2), text("second")},
                  {whole(1), whole(3), whole(1), text("first")},
                  {whole(1), whole(7), whole(1), text("only")},
                  {whole(1), whole(9), whole(1), text("feedless")}}));
    db.Add(table("tblDREVSysStages", {"DREV_ID", "Case_Num", "Pass_Num", "Stage_Num", "SName", "Num_Ele_In_PV"},
                 {{whole(1), whole(3), whole(1), whole(2), text("1-2"), whole(6)},
                  {whole(1), whole(3), whole(1), whole(1), text("1-1"), whole(6)},
                  {whole(1), whole(3), whole(2), whole(1), text("2-1"), whole(4)},
                  {whole(1), whole(7), whole(1), whole(1), text("7-1"), whole(7)}}));
    return db;
}

class ConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("drev_conversion_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // The document the conversion makes of a project, valid against the project schema.
    xml::Document converted(storage::LegacyDatabase& db, std::int32_t id, ProjectConversion* carried = nullptr) const {
        ProjectConversion conversion;
        xml::Document document = ConvertedDocument(db, id, writer, conversion);
        const std::vector<std::string> faults = storage::ZipFile(DREV_DATA_DIR).projectSchema().violations(document);
        EXPECT_TRUE(faults.empty()) << faults.front();
        if (carried) *carried = conversion;
        return document;
    }

    ProjectFileWriter writer{DREV_DATA_DIR};
    fs::path folder;
};

TEST_F(ConversionTest, TheDocumentHoldsEveryFieldOfEveryKeptPartInOrder) {
    auto db = sampleDatabase();
    ProjectConversion conversion;
    const xml::Document document = converted(db, 1, &conversion);
    EXPECT_TRUE(conversion.Changes.empty());

    const xml::Node project = document.selectSingleNode("/dataroot/tblDREVProject");
    EXPECT_EQ(childNames(project, false), listOf(kProjectFields));
    EXPECT_EQ(project.firstChildElement("Project_Name").text(), "Plant A");   // column "Project_name"
    EXPECT_EQ(project.firstChildElement("CompanyInfo").text(), "Water Works");
    EXPECT_EQ(project.firstChildElement("Description").text(), "");   // no such column
    EXPECT_EQ(project.firstChildElement("Num_Cases").text(), "2");    // stored 4, of which 2 are kept

    // Stored cases 3 and 7 in that order, numbered 1 and 2; 5 and 9 left out.
    const auto cases = document.selectNodes("/dataroot/tblDREVProject/tblDREVCases");
    ASSERT_EQ(cases.size(), 2u);
    EXPECT_EQ(childNames(cases[0], false), listOf(kCaseFields));
    EXPECT_EQ(cases[0].firstChildElement("Case_Num").text(), "1");
    EXPECT_EQ(cases[0].firstChildElement("Case_Notes").text(), "three");
    EXPECT_EQ(cases[1].firstChildElement("Case_Num").text(), "2");
    EXPECT_EQ(cases[1].firstChildElement("Case_Notes").text(), "seven");
    EXPECT_EQ(childNames(cases[0], true),
              (std::vector<std::string>{"tblDREVCaseFeed", "tblDREVCaseFeed", "tblDREVSysPasses", "tblDREVSysPasses"}));

    // Feeds in stored order, each with its own concentrations; passes and stages by number.
    const auto feeds = document.selectNodes("//tblDREVCases[1]/tblDREVCaseFeed");
    EXPECT_EQ(childNames(feeds[0], false), listOf(kFeedFields));
    EXPECT_EQ(feeds[0].firstChildElement("PH").text(), "7.2");
    EXPECT_EQ(document.selectNodes("//tblDREVCases[1]/tblDREVCaseFeed[1]/tblDREVCaseFeedConc").size(), 1u);
    EXPECT_EQ(document.selectNodes("//tblDREVCases[1]/tblDREVCaseFeed[2]/tblDREVCaseFeedConc").size(), 2u);
    const xml::Node conc = document.selectSingleNode("//tblDREVCases[1]/tblDREVCaseFeed[2]/tblDREVCaseFeedConc[2]");
    EXPECT_EQ(childNames(conc, false), listOf(kFeedConcFields));
    EXPECT_EQ(conc.firstChildElement("Concentration").text(), "141");
    EXPECT_TRUE(document.selectNodes("//tblDREVCases[2]/tblDREVCaseFeed/tblDREVCaseFeedConc").empty());

    const auto passes = document.selectNodes("//tblDREVCases[1]/tblDREVSysPasses");
    EXPECT_EQ(childNames(passes[0], false), listOf(kPassFields));
    EXPECT_EQ(passes[0].firstChildElement("Pass_Name").text(), "first");
    EXPECT_EQ(passes[1].firstChildElement("Pass_Name").text(), "second");
    const auto stages = document.selectNodes("//tblDREVCases[1]/tblDREVSysPasses[1]/tblDREVSysStages");
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_EQ(childNames(stages[0], false), listOf(kStageFields));
    EXPECT_EQ(stages[0].firstChildElement("SName").text(), "1-1");
    EXPECT_EQ(stages[1].firstChildElement("SName").text(), "1-2");
    EXPECT_EQ(document.selectSingleNode("//tblDREVCases[2]//tblDREVSysStages/SName").text(), "7-1");
}

// The document of a key that matches no project: empty fields and no case, which DREV
// cannot open, so no file is written and the reason names the key.
TEST_F(ConversionTest, AProjectKeyThatMatchesNothingGivesEmptyFieldsAndNoFile) {
    auto db = sampleDatabase();
    const xml::Document document = converted(db, 0);
    const xml::Node project = document.selectSingleNode("/dataroot/tblDREVProject");
    EXPECT_EQ(childNames(project, false), listOf(kProjectFields));
    for (const xml::Node& field : project.childElements()) EXPECT_EQ(field.text(), "") << field.name();
    EXPECT_TRUE(childNames(project, true).empty());
    EXPECT_EQ(ConvertProject(db, 0, folder / "none.DREV", writer).NotWritten, "the database has no project with DREV_ID 0");
    EXPECT_FALSE(fs::exists(folder / "none.DREV"));
}

// The case count names the cases written, not those stored: project 2 stores one case,
// which has a feed but no pass.
TEST_F(ConversionTest, TheCaseCountIsThatOfTheCasesWritten) {
    auto db = sampleDatabase();
    const xml::Document document = converted(db, 2);
    EXPECT_TRUE(document.selectNodes("/dataroot/tblDREVProject/tblDREVCases").empty());
    EXPECT_EQ(document.selectSingleNode("/dataroot/tblDREVProject/Num_Cases").text(), "0");
    EXPECT_EQ(document.selectSingleNode("/dataroot/tblDREVProject/Project_Name").text(), "Plant B");
}

// The text a field element takes for a legacy value; empty where the kind cannot hold it.
TEST_F(ConversionTest, ValuesTakeTheTextFormOfTheirField) {
    struct Case {
        const char* field;   // of tblDREVCases
        LegacyValue value;
        const char* expected;
    };
    const Case cases[] = {
        {"Design_Date", LegacyValue(storage::DateValue{oleDateFromYmdHms(2003, 5, 17, 8, 30, 0)}), "2003-05-17T08:30:00"},
        {"Design_Date", text("2001-02-03"), "2001-02-03T00:00:00"},
        {"Design_Date", real(12.5), ""},
        {"Scaling_Feed_Acid", LegacyValue(true), "true"},     // a Yes/No field
        {"Scaling_Feed_Acid", whole(0), "false"},
        {"Scaling_Feed_Acid", text("maybe"), ""},
        {"EnterIons", LegacyValue(true), "-1"},               // Yes/No into a whole number
        {"EnterIons", whole(70000), ""},                      // beyond 16 bits
        {"Dosing_Chem_Idx", real(2.5), "2"},                  // half to even
        {"Dosing_Chem_Idx", text(" 3 "), "3"},
        {"Recovery", real(0.1 + 0.2), "0.30000000000000004"}, // exact
        {"Recovery", text("0.5"), "0.5"},
        {"Recovery", text("0,5"), ""},
        {"Recovery", LegacyValue(storage::DateValue{2.0}), ""},
        {"Case_Notes", null, ""},
        {"Case_Notes", whole(12), "12"},
        {"Case_Notes", LegacyValue(false), "False"},
        {"Case_Notes", text("a\x01z"), ""},                   // not a character of a document
        {"Sys_Name", text("Anlage Süd"), "Anlage Süd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const LegacyTable rows = table("tblDREVCases", {c.field}, {{c.value}});
        xml::Document document = xml::Document::withRoot("tblDREVCases");
        CopyField(writer.Types(), document.root(), c.field, rows, &rows.Rows[0]);
        const xml::Node element = document.root().firstChildElement(c.field);
        ASSERT_TRUE(element);
        EXPECT_EQ(element.text(), c.expected);
    }
    // No row: the element is there and empty.
    xml::Document document = xml::Document::withRoot("tblDREVCases");
    CopyField(writer.Types(), document.root(), "Sys_Name", table("tblDREVCases", {"Sys_Name"}, {}), nullptr);
    EXPECT_EQ(document.root().firstChildElement("Sys_Name").text(), "");
}

TEST_F(ConversionTest, AFailureWritesNoFileAndLeavesTheOldOne) {
    const fs::path target = folder / "Plant A.DREV";
    std::ofstream(target) << "the old file";
    auto unchanged = [&] {
        std::ifstream in(target);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), "the old file");
    };

    // A case whose number is empty.
    auto db = sampleDatabase();
    db.Add(table("tblDREVCases", {"DREV_ID", "Case_Num"}, {{whole(1), whole(3)}, {whole(1), null}}));
    expectError(err::InvalidUseOfNull, [&] { ConvertProject(db, 1, target, writer); }, "Case_Num");
    unchanged();

    // A pass number that is no number.
    db = sampleDatabase();
    db.Add(table("tblDREVSysPasses", {"DREV_ID", "Case_Num", "Pass_Num"}, {{whole(1), whole(3), text("one")}}));
    expectError(err::TypeMismatch, [&] { ConvertProject(db, 1, target, writer); }, "Pass_Num");
    unchanged();

    // A database without the stage table.
    storage::MemoryLegacyDatabase partial;
    auto full = sampleDatabase();
    for (const char* name : {"tblDREVProject", "tblDREVCases", "tblDREVCaseFeed", "tblDREVCaseFeedConc", "tblDREVSysPasses"})
        partial.Add(full.Table(name));
    expectError(err::LegacyTableMissing, [&] { ConvertProject(partial, 1, target, writer); }, "tblDREVSysStages");
    unchanged();
    // … which does not matter for a project without cases.
    EXPECT_NO_THROW(converted(partial, 2));

    // A document the program would not open (a stage table without the element count):
    // no error, but no file, and the reason.
    db = sampleDatabase();
    db.Add(table("tblDREVSysStages", {"DREV_ID", "Case_Num", "Pass_Num", "Stage_Num"},
                 {{whole(1), whole(7), whole(1), whole(1)}}));
    EXPECT_EQ(ConvertProject(db, 1, target, writer).NotWritten, "the database has no column Num_Ele_In_PV, which every stage needs");
    unchanged();

    // A folder that does not exist is not made.
    const fs::path file = folder / "sound.mdb";
    test::writeProjectDatabase(file, {"Plant"});
    const auto sound = storage::OpenLegacyDatabase(file, "");
    expectError(err::FileAccess, [&] { ConvertProject(*sound, 1, folder / "missing" / "x.DREV", writer); });
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

// A case of the keys (project 1, case 1) with one feed water and the passes and stages
// given (stored number, name; each pass its stages), and the changes that make it a
// project DREV holds: a pass without stages left out, passes and stages numbered by their
// place, a name "Pass n" or "Stage n" following its number. Each change is named in words.
TEST_F(ConversionTest, RowsAreNumberedByTheirPlaceAndEachChangeIsNamed) {
    struct Stage {
        LegacyValue number;
        const char* name;
    };
    struct Pass {
        std::int64_t number;
        const char* name;
        std::vector<Stage> stages;
    };
    struct Case {
        const char* what;
        std::vector<Pass> passes;
        std::vector<std::vector<std::string>> written;   // per pass: its number, name, then its stages' numbers and names
        std::vector<std::string> changes;
    };
    const Case cases[] = {
        {"numbered by place", {{1, "Pass 1", {{whole(1), "Stage 1"}, {whole(2), "Stage 2"}}}},
         {{"1", "Pass 1", "1", "Stage 1", "2", "Stage 2"}}, {}},
        {"no stage 1", {{1, "Pass 1", {{whole(2), "Stage 2"}}}}, {{"1", "Pass 1", "1", "Stage 1"}},
         {"pass 1 of case 1 holds no stage 1 in the database, where its stage is numbered 2: written as stage 1, "
          "\"Stage 2\" renamed \"Stage 1\""}},
        {"two stages of one number", {{1, "Pass 1", {{whole(1), "stage 1"}, {whole(1), "Stage 1"}}}},
         {{"1", "Pass 1", "1", "stage 1", "2", "Stage 2"}},
         {"pass 1 of case 1 holds two stages numbered 1 in the database, where its stages are numbered 1 and 1: written "
          "as stages 1 and 2 in that order, \"Stage 1\" renamed \"Stage 2\""}},
        {"a stage skipped, names of their own", {{1, "Pass 1", {{whole(1), "first"}, {whole(3), "third"}}}},
         {{"1", "Pass 1", "1", "first", "2", "third"}},
         {"pass 1 of case 1 holds no stage 2 in the database, where its stages are numbered 1 and 3: written as stages 1 "
          "and 2 in that order"}},
        {"a stage without a number", {{1, "Pass 1", {{null, "Stage"}, {whole(1), "Stage 1"}}}},
         {{"1", "Pass 1", "1", "Stage", "2", "Stage 2"}},
         {"pass 1 of case 1 holds a stage without a number in the database, where its stages are numbered none and 1: "
          "written as stages 1 and 2 in that order, \"Stage 1\" renamed \"Stage 2\""}},
        {"no pass 1", {{2, "Pass 2", {{whole(1), "Stage 1"}}}}, {{"1", "Pass 1", "1", "Stage 1"}},
         {"case 1 holds no pass 1 in the database, where its pass is numbered 2: written as pass 1, \"Pass 2\" renamed "
          "\"Pass 1\""}},
        {"a pass without stages", {{1, "Pass 1", {}}, {2, "Pass 2", {{whole(1), "Stage 1"}}}},
         {{"1", "Pass 1", "1", "Stage 1"}},
         {"pass 1 of case 1 holds no stage in the database: it is left out",
          "case 1 holds no pass 1 in the database, where its pass is numbered 2: written as pass 1, \"Pass 2\" renamed "
          "\"Pass 1\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storage::MemoryLegacyDatabase db;
        db.Add(table("tblDREVProject", {"DREV_ID", "Project_name"}, {{whole(1), text("Plant")}}));
        db.Add(table("tblDREVCases", {"DREV_ID", "Case_Num"}, {{whole(1), whole(1)}}));
        db.Add(table("tblDREVCaseFeed", {"DREV_ID", "Case_Num", "Water_ID"}, {{whole(1), whole(1), whole(1)}}));
        db.Add(table("tblDREVCaseFeedConc", {"DREV_ID", "Case_Num", "Water_ID"}, {}));
        LegacyTable passes = table("tblDREVSysPasses", {"DREV_ID", "Case_Num", "Pass_Num", "Pass_ID", "Pass_Name"}, {});
        LegacyTable stages =
            table("tblDREVSysStages", {"DREV_ID", "Case_Num", "Pass_Num", "Stage_Num", "SName", "Num_Ele_In_PV"}, {});
        for (const Pass& pass : c.passes) {
            passes.Rows.push_back({whole(1), whole(1), whole(pass.number), whole(pass.number), text(pass.name)});
            for (const Stage& stage : pass.stages)
                stages.Rows.push_back({whole(1), whole(1), whole(pass.number), stage.number, text(stage.name), whole(6)});
        }
        db.Add(passes);
        db.Add(stages);
        ProjectConversion conversion;
        const xml::Document document = converted(db, 1, &conversion);
        std::vector<std::vector<std::string>> written;
        for (const xml::Node& pass : document.selectNodes("//tblDREVSysPasses")) {
            EXPECT_EQ(pass.firstChildElement("Pass_ID").text(), pass.firstChildElement("Pass_Num").text());
            written.push_back({pass.firstChildElement("Pass_Num").text(), pass.firstChildElement("Pass_Name").text()});
            for (const xml::Node& stage : pass.childElements())
                if (stage.name() == "tblDREVSysStages") {
                    written.back().push_back(stage.firstChildElement("Stage_Num").text());
                    written.back().push_back(stage.firstChildElement("SName").text());
                }
        }
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(conversion.Changes, c.changes);
    }
}

TEST_F(ConversionTest, ARecycleOfASecondPassIsLeftOutOfACaseOfOnePass) {
    storage::MemoryLegacyDatabase db;
    db.Add(table("tblDREVProject", {"DREV_ID", "Project_name"}, {{whole(1), text("Plant")}}));
    db.Add(table("tblDREVCases", {"DREV_ID", "Case_Num"}, {{whole(1), whole(1)}, {whole(1), whole(2)}}));
    db.Add(table("tblDREVCaseFeed", {"DREV_ID", "Case_Num", "Water_ID"}, {{whole(1), whole(1), whole(1)}, {whole(1), whole(2), whole(1)}}));
    db.Add(table("tblDREVCaseFeedConc", {"DREV_ID", "Case_Num", "Water_ID"}, {}));
    // Case 1 lost its second pass; case 2 recycles with both.
    db.Add(table("tblDREVSysPasses", {"DREV_ID", "Case_Num", "Pass_Num", "RecircOption", "SideStream", "Conc_Ratio"},
                 {{whole(1), whole(1), whole(1), whole(2), real(12.5), real(3)},
                  {whole(1), whole(2), whole(1), whole(2), real(12.5), real(3)},
                  {whole(1), whole(2), whole(2), whole(0), real(0), real(0)}}));
    db.Add(table("tblDREVSysStages", {"DREV_ID", "Case_Num", "Pass_Num", "Stage_Num", "SName", "Num_Ele_In_PV"},
                 {{whole(1), whole(1), whole(1), whole(1), text("Stage 1"), whole(6)},
                  {whole(1), whole(2), whole(1), whole(1), text("Stage 1"), whole(6)},
                  {whole(1), whole(2), whole(2), whole(1), text("Stage 1"), whole(6)}}));
    ProjectConversion conversion;
    const xml::Document document = converted(db, 1, &conversion);
    const auto first = document.selectNodes("//tblDREVSysPasses");
    ASSERT_EQ(first.size(), 3u);
    for (const char* field : {"RecircOption", "SideStream", "Conc_Ratio"}) EXPECT_EQ(first[0].firstChildElement(field).text(), "0");
    EXPECT_EQ(first[1].firstChildElement("SideStream").text(), "12.5");
    EXPECT_EQ(first[1].firstChildElement("RecircOption").text(), "2");
    EXPECT_EQ(conversion.Changes, (std::vector<std::string>{
                                      "case 1 has one pass, whose recycle of a second pass's concentrate (flow 12.5) is left out"}));
}

// Two case rows of one number select the same feed waters and passes: both are written,
// renumbered, and named as taking rows that belong to one of them only.
TEST_F(ConversionTest, CasesOfOneNumberAreNamed) {
    auto db = sampleDatabase();
    db.Add(table("tblDREVCases", {"DREV_ID", "Case_Num", "Case_Notes"},
                 {{whole(1), whole(3), text("three")}, {whole(1), whole(3), text("moved")}, {whole(1), whole(7), text("seven")}}));
    ProjectConversion conversion;
    const xml::Document document = converted(db, 1, &conversion);
    const auto cases = document.selectNodes("//tblDREVCases");
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(cases[1].firstChildElement("Case_Notes").text(), "moved");
    EXPECT_EQ(cases[1].firstChildElement("Case_Num").text(), "2");
    EXPECT_EQ(document.selectNodes("//tblDREVCases[2]/tblDREVSysPasses").size(), 2u);
    EXPECT_EQ(conversion.Changes,
              (std::vector<std::string>{"two cases are numbered 3 in the database, and each was given the feed waters and "
                                        "passes of case 3, which belong to one of them only: written as cases 1 and 2"}));
}

TEST(ProjectList, OrderedByNameWithoutRegardToCase) {
    storage::MemoryLegacyDatabase db;
    db.Add(table("tblDREVProject", {"DREV_ID", "Project_Name"},
                 {{whole(3), text("beta")}, {whole(1), text("Alpha")}, {whole(2), text("alpha")}, {whole(4), text("B")}}));
    const auto list = ListProjects(db);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].DREV_ID, 1);
    EXPECT_EQ(list[1].DREV_ID, 2);
    EXPECT_EQ(list[2].Name, "B");
    EXPECT_EQ(list[3].Name, "beta");

    // Rows without a name or a whole-number key are left out of the list, and named.
    db.Add(table("tblDREVProject", {"DREV_ID", "Project_Name"},
                 {{whole(3), text("named")}, {whole(1), null}, {text("x"), text("keyless")}, {null, null}, {real(2.0), text("two")}}));
    const auto listed = ListProjects(db);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].Name, "named");
    EXPECT_EQ(listed[1].DREV_ID, 2);
    const auto unlisted = UnlistedProjects(db);
    ASSERT_EQ(unlisted.size(), 3u);
    EXPECT_EQ(unlisted[0].Name, std::nullopt);
    EXPECT_EQ(unlisted[0].DREV_ID, 1);
    EXPECT_EQ(unlisted[1].Name, "keyless");
    EXPECT_EQ(unlisted[1].DREV_ID, std::nullopt);
    EXPECT_EQ(unlisted[2].Name, std::nullopt);
    EXPECT_EQ(unlisted[2].DREV_ID, std::nullopt);

    // Without the key or the name column no project can be listed.
    for (const char* column : {"DREV_ID", "Project_name"}) {
        storage::MemoryLegacyDatabase renamed;
        std::vector<std::string> columns{"DREV_ID", "Project_Name"};
        for (std::string& name : columns)
            if (equalsIgnoreCase(name, column)) name += "_old";
        renamed.Add(table("tblDREVProject", columns, {{whole(1), text("A")}}));
        expectError(err::LegacyColumnMissing, [&] { ListProjects(renamed); },
                    std::string("The table tblDREVProject has no column ") + column + ": no project can be converted");
        expectError(err::LegacyColumnMissing, [&] { UnlistedProjects(renamed); }, column);
    }
    storage::MemoryLegacyDatabase empty;
    expectError(err::LegacyTableMissing, [&] { ListProjects(empty); }, "tblDREVProject");
}

}  // namespace
}  // namespace drev::converter
