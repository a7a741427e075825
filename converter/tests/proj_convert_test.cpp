// LegacyImport's helpers and its command line: file names made from project names, free
// names for colliding projects, the arguments, and the conversion of a whole Jet database
// with its messages and exit status, also through the LegacyImport program itself.
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "drev/converter/legacy_conversion.h"
#include "drev/converter/proj_convert.h"
#include "drev/rules/settings/settings.h"
#include "drev/test/legacy_fixture.h"
#include "drev/test/legacy_project_database.h"

namespace drev::converter {
namespace {

namespace fs = std::filesystem;
using test::JetTable;
using test::JetType;
using test::JetValue;

TEST(ConverterNames, SafeFileNameReplacesTheNineCharacters) {
    EXPECT_EQ(SafeFileName("Plant <1>: test?"), "Plant )1)! test!");
    EXPECT_EQ(SafeFileName("a\\b/c<d>e\"f?g*h:i|j"), "a(b)c)d)e'f!g+h!i!j");
    EXPECT_EQ(SafeFileName(" dots.and blanks. "), " dots.and blanks. ");
    EXPECT_EQ(SafeFileName("Brunnen Süd"), "Brunnen Süd");
}

// A file name the user sees (no leading dot) and that steers no terminal (no control
// character); something is always left to name the file.
TEST(ConverterNames, SafeFileNameIsVisibleAndWithoutControlCharacters) {
    struct Case {
        const char* name;
        const char* safe;
    };
    for (const Case& c : {Case{".....", "Unnamed project"}, Case{"..\\..\\x", "(..(x"}, Case{".hidden", "hidden"},
                          Case{"\x1b[2J\x1b]0;title\x07Plant", "[2J]0;titlePlant"}, Case{"a\xc2\x9b" "1m", "a1m"},
                          Case{"Plant. 2.", "Plant. 2."}, Case{" .x", " .x"}, Case{"", "Unnamed project"},
                          Case{"   ", "Unnamed project"}, Case{"\t\n", "Unnamed project"}, Case{". .", " ."}})
        EXPECT_EQ(SafeFileName(c.name), c.safe) << c.name;
}

TEST(ConverterNames, FileAndFolderOfAPath) {
    struct Case {
        const char* path;
        const char* file;
        const char* folder;
    };
    const Case cases[] = {
        {"C:\\x\\y.mdb", "y.mdb", "C:\\x"}, {"C:\\y.mdb", "y.mdb", "C:"}, {"projects.mdb", "projects.mdb", ""},
        {"/home/eva/old projects/p.mdb", "p.mdb", "/home/eva/old projects"}, {"C:\\x\\", "", "C:\\x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileNameOfPath(c.path), c.file) << c.path;
        EXPECT_EQ(FolderOfPath(c.path), c.folder) << c.path;
    }
}

TEST(ConverterCommandLine, FirstWordInAnyCase) {
    EXPECT_EQ(ParseCommandLine({}).Mode, LaunchMode::ConversionForm);
    EXPECT_EQ(ParseCommandLine({""}).Mode, LaunchMode::ConversionForm);
    EXPECT_EQ(ParseCommandLine({"test"}).Mode, LaunchMode::TestForm);
    const Launch upgrade = ParseCommandLine({"upgrade", "/data/Old Projects.mdb", "/out/New Files"});
    EXPECT_EQ(upgrade.Mode, LaunchMode::Upgrade);
    EXPECT_EQ(upgrade.DatabasePath, "/data/Old Projects.mdb");   // blanks kept
    EXPECT_EQ(upgrade.OutputFolder, "/out/New Files");
    EXPECT_EQ(ParseCommandLine({"UPGRADE", "db.mdb", ""}).Mode, LaunchMode::Upgrade);
    // Fewer than two further words, or another first word: nothing to convert.
    EXPECT_EQ(ParseCommandLine({"UPGRADE", "db.mdb"}).Mode, LaunchMode::Usage);
    EXPECT_EQ(ParseCommandLine({"convert"}).Mode, LaunchMode::Usage);
    EXPECT_EQ(ErrorReport(0x80040E37L, "no table", "\r\n"), "Error 80040E37\r\nno table");
    EXPECT_EQ(ErrorReport(94, "Invalid use of Null", "\n"), "Error 5E\nInvalid use of Null");
}

class BatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("drev_batch_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "out");
        fs::create_directories(folder / "settings");
        rules::UseSettingsFolder(folder / "settings");
    }
    void TearDown() override {
        rules::UseSettingsFolder({});
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // A database of projects (key, name) with one case each: one feed and one pass of one
    // stage.
    fs::path database(const std::vector<std::pair<std::int64_t, JetValue>>& projects) {
        return write(test::projectTables(projects));
    }
    fs::path write(const std::vector<JetTable>& tables) {
        const fs::path file = folder / "projects.mdb";
        test::Jet4Writer::write(file, tables);
        return file;
    }

    int run(const fs::path& db, const std::string& out) {
        messages.str("");
        return BatchConvert(db.string(), out, writer, messages);
    }

    ProjectFileWriter writer{DREV_DATA_DIR};
    fs::path folder;
    std::ostringstream messages;
};

TEST_F(BatchTest, EveryProjectBecomesAFileNamedAfterIt) {
    const fs::path db = database({{1, test::jetText("D")}, {2, test::jetText("A")}, {3, test::jetText("B/C")}});
    const fs::path out = folder / "out";
    EXPECT_EQ(run(db, out.string()), 0);
    EXPECT_EQ(messages.str(), "Writing to " + out.string() + ":\nA.DREV created\nB)C.DREV created\nD.DREV created\n");
    for (const char* file : {"A.DREV", "B)C.DREV", "D.DREV"}) EXPECT_TRUE(fs::is_regular_file(out / file)) << file;
}

// Names that clean to the same file name, and a file of that name already in the folder
// (in other letters): each project gets a free name, and the summary names it.
TEST_F(BatchTest, CollidingNamesGetFreeNamesAndNothingIsOverwritten) {
    const fs::path out = folder / "out";
    std::ofstream(out / "x)y.drev") << "kept";
    const fs::path db = database({{1, test::jetText("X/Y")}, {2, test::jetText("X<Y")}, {3, test::jetText("Z")}});
    EXPECT_EQ(run(db, out.string()), 0);
    EXPECT_EQ(messages.str(), "Writing to " + out.string() + ":\nX)Y (2).DREV created\nX)Y (3).DREV created\nZ.DREV created\n");
    std::ifstream kept(out / "x)y.drev");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "kept");
    // Each file holds its own project.
    for (const auto& [file, project] : {std::pair{"X)Y (2).DREV", "X/Y"}, std::pair{"X)Y (3).DREV", "X<Y"}}) {
        xml::Document document;
        storage::ZipFile(DREV_DATA_DIR).LoadProject(document, out / file);
        EXPECT_EQ(document.selectSingleNode("//Project_Name").text(), project);
    }
}

TEST_F(BatchTest, AnEmptyFolderArgumentTakesTheProjectFolderSetting) {
    const fs::path db = database({{1, test::jetText("A")}});
    const fs::path projects = folder / "my projects";
    fs::create_directories(projects);
    ASSERT_TRUE(rules::SetRegistryValue("Main", "ProjectFileDirectory", projects.string()));
    EXPECT_EQ(run(db, ""), 0) << messages.str();
    EXPECT_TRUE(fs::exists(projects / "A.DREV"));

    // A setting that holds an empty folder is refused rather than taken for the root.
    ASSERT_TRUE(rules::SetRegistryValue("Main", "ProjectFileDirectory", ""));
    EXPECT_EQ(run(db, ""), 1);
    EXPECT_NE(messages.str().find("No folder"), std::string::npos) << messages.str();
}

TEST_F(BatchTest, ASettingLongerThan254CharactersReadsAsAbsent) {
    const std::string documents = ProjectFolderSetting();   // nothing stored: the documents folder
    ASSERT_FALSE(documents.empty());
    ASSERT_TRUE(rules::SetRegistryValue("Main", "ProjectFileDirectory", std::string(300, 'x')));
    EXPECT_EQ(ProjectFolderSetting(), documents);
    ASSERT_TRUE(rules::SetRegistryValue("Main", "ProjectFileDirectory", std::string(254, 'x')));
    EXPECT_EQ(ProjectFolderSetting(), std::string(254, 'x'));
}

TEST_F(BatchTest, FailuresGiveAMessageAndAFailingStatus) {
    // No database.
    EXPECT_EQ(run(folder / "missing.mdb", (folder / "out").string()), 1);
    EXPECT_NE(messages.str().find("Error 80004005\n"), std::string::npos) << messages.str();
    EXPECT_NE(messages.str().find("missing.mdb"), std::string::npos) << messages.str();

    // An output folder that does not exist is named, and not made; nothing is written.
    const fs::path db = database({{1, test::jetText("A")}, {2, test::jetText("B")}});
    EXPECT_EQ(run(db, (folder / "absent").string()), 1);
    EXPECT_EQ(messages.str(), "Writing to " + (folder / "absent").string() + ":\nError 4B\nThe output folder " +
                                  (folder / "absent").string() +
                                  " does not exist: create it, or name a folder that exists.\n");
    EXPECT_FALSE(fs::exists(folder / "absent"));
    // A file in the folder's place.
    std::ofstream(folder / "a file") << "not a folder";
    EXPECT_EQ(run(db, (folder / "a file").string()), 1);
    EXPECT_NE(messages.str().find("Error 4B\nThe output folder " + (folder / "a file").string() +
                                  " is not a folder: name a folder to write the project files into.\n"),
              std::string::npos)
        << messages.str();

    // A project without a name is not converted and is named by its key; the others are
    // converted.
    const fs::path unnamed = database({{1, test::jetText("A")}, {2, JetValue{}}});
    EXPECT_EQ(run(unnamed, (folder / "out").string()), 1);
    EXPECT_EQ(messages.str(), "Writing to " + (folder / "out").string() +
                                  ":\nA.DREV created\nThe project with DREV_ID 2 was not converted: it has no name\n");
    EXPECT_TRUE(fs::is_regular_file(folder / "out" / "A.DREV"));
    fs::remove(folder / "out" / "A.DREV");

    // A file that is not a database of projects.
    JetTable other{"tblOther", {{"Id", JetType::Long}}, {}};
    test::Jet4Writer::write(folder / "other.mdb", {other});
    EXPECT_EQ(run(folder / "other.mdb", (folder / "out").string()), 1);
    EXPECT_NE(messages.str().find("Error 80040E37\n"), std::string::npos) << messages.str();
}

// A column of a field list that its table lacks (renamed, as a user's own edit of the
// database leaves it): its elements stay empty in every project, the column is named once,
// and the conversion is not whole. Where the design needs the field's value, DREV would not
// open the projects: none is written, each line says which column it lacks, and no line
// speaks of the projects converted.
TEST_F(BatchTest, AMissingColumnIsNamedOnceAndTheConversionIsNotWhole) {
    struct Case {
        const char* table;
        const char* column;
        const char* needed;   // what needs it; nullptr: DREV opens a project without it
    };
    for (const Case& c : {Case{"tblDREVCaseFeedConc", "Concentration", nullptr},
                          Case{"tblDREVSysPasses", "Feed_Pressure", "pass"}, Case{"tblDREVSysStages", "Ele_ProdName", nullptr},
                          Case{"tblDREVSysStages", "SName", nullptr}, Case{"tblDREVCases", "Recovery", "case"},
                          Case{"tblDREVProject", "Flow_Unit_Idx", "project"}, Case{"tblDREVCaseFeed", "Fraction", "feed water"},
                          Case{"tblDREVSysStages", "Num_PV", "stage"}}) {
        SCOPED_TRACE(c.column);
        std::vector<JetTable> tables = test::projectTables({{1, test::jetText("A")}, {2, test::jetText("B")}});
        for (std::int64_t project : {1, 2})
            test::addProjectRow(test::projectTable(tables, "tblDREVCaseFeedConc"),
                                {{"DREV_ID", JetValue(project)}, {"Case_Num", JetValue(std::int64_t{1})},
                                 {"Water_ID", JetValue(std::int64_t{1})}, {"Solute_ID", JetValue(std::int64_t{1})},
                                 {"Concentration", JetValue(81.5)}});
        for (test::JetColumn& column : test::projectTable(tables, c.table).columns)
            if (column.name == c.column) column.name += "_old";
        const fs::path out = folder / "out" / c.column;
        fs::create_directories(out);
        EXPECT_EQ(run(write(tables), out.string()), 1);
        std::string lines = "A.DREV created\nB.DREV created\nThe table " + std::string(c.table) + " has no column " +
                            c.column + ": that field is empty in every project converted\n";
        const std::string column = c.column;
        if (column == "Ele_ProdName") {
            // Stages without a product, which DREV's open tells.
            lines.clear();
            for (const char* file : {"A.DREV", "B.DREV"})
                lines += std::string(file) + " created with warnings\n" + file +
                         ": DREV warns when it opens the file: Case 1, pass 1, stage 1: the file names no element product "
                         "for the stage. The element cannot be calculated until a product is chosen in \"Product Name\" "
                         "(Configuration tab).\n";
            lines += "The table tblDREVSysStages has no column Ele_ProdName: that field is empty in every project "
                     "converted\n";
        } else if (column == "SName") {
            // Stages without a name, named as DREV names a new stage.
            lines.clear();
            for (const char* file : {"A.DREV", "B.DREV"})
                lines += std::string(file) + " created\n" + file +
                         ": stage 1 of pass 1 of case 1 has no name in the database: named \"Stage 1\", as DREV names a "
                         "new stage\n";
            lines += "The table tblDREVSysStages has no column SName: every stage converted is named as DREV names a new "
                     "stage\n";
        }
        if (c.needed) {
            const std::string why = std::string(" not converted: the database has no column ") + c.column + ", which every " +
                                    c.needed + " needs\n";
            lines = "A.DREV" + why + "B.DREV" + why;
        }
        EXPECT_EQ(messages.str(), "Writing to " + out.string() + ":\n" + lines);
        if (c.needed) {
            EXPECT_TRUE(fs::is_empty(out));
            continue;
        }
        for (const char* file : {"A.DREV", "B.DREV"}) {
            xml::Document document;
            storage::ZipFile(DREV_DATA_DIR).LoadProject(document, out / file);
            const auto fields = document.selectNodes(std::string("//") + c.column);
            ASSERT_FALSE(fields.empty()) << file;
            for (const xml::Node& field : fields) EXPECT_EQ(field.text(), column == "SName" ? "Stage 1" : "") << file;
        }
    }
    // The project table may lack Description and Language_Idx: their elements stay empty
    // without a word.
    std::vector<JetTable> tables = test::projectTables({{1, test::jetText("A")}});
    auto& columns = test::projectTable(tables, "tblDREVProject").columns;
    columns.erase(std::remove_if(columns.begin(), columns.end(),
                                 [](const test::JetColumn& column) {
                                     return column.name == "Description" || column.name == "Language_Idx";
                                 }),
                  columns.end());
    for (auto& row : test::projectTable(tables, "tblDREVProject").rows) row.resize(columns.size());
    EXPECT_EQ(run(write(tables), (folder / "out").string()), 0) << messages.str();
    EXPECT_EQ(messages.str(), "Writing to " + (folder / "out").string() + ":\nA.DREV created\n");
}

// Cases without feed water or without passes are left out of their projects: each project
// that lacks any is named with how many, and the conversion is not whole.
TEST_F(BatchTest, AProjectThatLacksCasesIsNamedWithHowMany) {
    std::vector<JetTable> tables = test::projectTables({{1, test::jetText("A")}});
    auto add = [&](const char* table, std::int64_t project, std::int64_t caseNum) {
        const JetValue one(std::int64_t{1});
        test::addProjectRow(test::projectTable(tables, table),
                            {{"DREV_ID", JetValue(project)}, {"Case_Num", JetValue(caseNum)}, {"Water_ID", one}});
    };
    auto addCase = [&](std::int64_t project, std::int64_t caseNum, bool feed, bool pass) {
        test::addProjectRow(test::projectTable(tables, "tblDREVCases"),
                            {{"DREV_ID", JetValue(project)}, {"Case_Num", JetValue(caseNum)}});
        if (feed) add("tblDREVCaseFeed", project, caseNum);
        if (pass)
            test::addProjectRow(test::projectTable(tables, "tblDREVSysPasses"),
                                {{"DREV_ID", JetValue(project)}, {"Case_Num", JetValue(caseNum)},
                                 {"Pass_Num", JetValue(std::int64_t{1})}});
    };
    // A: case 1 whole, 2 without passes, 3 without feed water; B: its only case without
    // passes; C: both cases without feed water.
    addCase(1, 2, true, false);
    addCase(1, 3, false, true);
    test::addProjectRow(test::projectTable(tables, "tblDREVProject"), {{"DREV_ID", JetValue(std::int64_t{2})}, {"Project_name", test::jetText("B")}});
    addCase(2, 1, true, false);
    test::addProjectRow(test::projectTable(tables, "tblDREVProject"), {{"DREV_ID", JetValue(std::int64_t{3})}, {"Project_name", test::jetText("C")}});
    addCase(3, 1, false, true);
    addCase(3, 2, false, true);
    const fs::path out = folder / "out";
    EXPECT_EQ(run(write(tables), out.string()), 1);
    const std::string why = ": a case without feed water or without passes cannot be converted\n";
    EXPECT_EQ(messages.str(), "Writing to " + out.string() + ":\nA.DREV created\nA.DREV lacks 2 of the project's 3 cases" +
                                  why + "B.DREV created\nB.DREV lacks the project's only case" + why +
                                  "C.DREV created\nC.DREV lacks all 2 of the project's cases" + why);
    xml::Document document;
    storage::ZipFile(DREV_DATA_DIR).LoadProject(document, out / "A.DREV");
    EXPECT_EQ(document.selectNodes("//tblDREVCases").size(), 1u);
}

// Rows whose keys match no case, feed water or pass of their project (as a damaged key
// leaves them), and rows of no project: each project is named with the rows it lacks,
// per table, and the rows of no project are counted; the conversion is not whole.
TEST_F(BatchTest, RowsThatBelongToNoCaseOrNoProjectAreNamed) {
    std::vector<JetTable> tables = test::projectTables({{1, test::jetText("A")}, {2, test::jetText("B")}});
    auto row = [&](const char* table, std::initializer_list<std::pair<const char*, std::int64_t>> keys) {
        test::JetTable& t = test::projectTable(tables, table);
        std::vector<JetValue> values(t.columns.size());
        for (const auto& [column, value] : keys)
            for (std::size_t c = 0; c < t.columns.size(); ++c)
                if (t.columns[c].name == column) values[c] = JetValue(value);
        t.rows.push_back(std::move(values));
    };
    // A: two concentrations of its feed water 1, one of a feed water 7 it does not have,
    // a feed water of a case 9 and a stage of a pass 2 it does not have.
    row("tblDREVCaseFeedConc", {{"DREV_ID", 1}, {"Case_Num", 1}, {"Water_ID", 1}, {"Solute_ID", 1}});
    row("tblDREVCaseFeedConc", {{"DREV_ID", 1}, {"Case_Num", 1}, {"Water_ID", 1}, {"Solute_ID", 2}});
    row("tblDREVCaseFeedConc", {{"DREV_ID", 1}, {"Case_Num", 1}, {"Water_ID", 7}, {"Solute_ID", 3}});
    row("tblDREVCaseFeed", {{"DREV_ID", 1}, {"Case_Num", 9}, {"Water_ID", 1}});
    row("tblDREVSysStages", {{"DREV_ID", 1}, {"Case_Num", 1}, {"Pass_Num", 2}, {"Stage_Num", 1}, {"Num_Ele_In_PV", 6}});
    // Project 5 is in no row of the project table.
    row("tblDREVCaseFeedConc", {{"DREV_ID", 5}, {"Case_Num", 1}, {"Water_ID", 1}, {"Solute_ID", 1}});
    row("tblDREVCaseFeedConc", {{"DREV_ID", 5}, {"Case_Num", 1}, {"Water_ID", 1}, {"Solute_ID", 2}});
    row("tblDREVCases", {{"DREV_ID", 5}, {"Case_Num", 1}});
    const fs::path out = folder / "out";
    EXPECT_EQ(run(write(tables), out.string()), 1);
    EXPECT_EQ(messages.str(), "Writing to " + out.string() +
                                  ":\nA.DREV created"
                                  "\nA.DREV lacks 1 row of tblDREVCaseFeed: its keys match none of the project's cases"
                                  "\nA.DREV lacks 1 row of tblDREVCaseFeedConc: its keys match none of the project's feed waters"
                                  "\nA.DREV lacks 1 row of tblDREVSysStages: its keys match none of the project's passes"
                                  "\nB.DREV created"
                                  "\n1 row of tblDREVCases belongs to no project: it was not converted"
                                  "\n2 rows of tblDREVCaseFeedConc belong to no project: they were not converted\n");
    xml::Document document;
    storage::ZipFile(DREV_DATA_DIR).LoadProject(document, out / "A.DREV");
    EXPECT_EQ(document.selectNodes("//tblDREVCaseFeedConc").size(), 2u);
}

// Project names that would make a hidden file or carry control characters (an escape
// sequence that would colour a terminal, a tab, a line break) give visible file names
// without them; a name with nothing visible left becomes "Unnamed project".
TEST_F(BatchTest, FileNamesAreVisibleAndFreeOfControlCharacters) {
    const fs::path db = database({{1, test::jetText(".....")},
                                  {2, test::jetText(".hidden plant")},
                                  {3, test::jetText("Red\x1b[31m alert\x1b[0m")},
                                  {4, test::jetText("Tab\tand\r\nline")},
                                  {5, test::jetText("   ")}});
    const fs::path out = folder / "out";
    EXPECT_EQ(run(db, out.string()), 0) << messages.str();
    EXPECT_EQ(messages.str(), "Writing to " + out.string() +
                                  ":\nUnnamed project.DREV created\nUnnamed project (2).DREV created\n"
                                  "hidden plant.DREV created\nRed[31m alert[0m.DREV created\nTabandline.DREV created\n");
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(out)) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Red[31m alert[0m.DREV", "Tabandline.DREV", "Unnamed project (2).DREV",
                                               "Unnamed project.DREV", "hidden plant.DREV"}));
    // Each file holds its project, under the name as it was.
    xml::Document document;
    storage::ZipFile(DREV_DATA_DIR).LoadProject(document, out / "Unnamed project (2).DREV");
    EXPECT_EQ(document.selectSingleNode("//Project_Name").text(), ".....");
}

// ---------------------------------------------------------------- the program

// What LegacyImport said on standard error, and its exit status (-1: it did not start,
// crashed or did not end within two minutes).
struct ProgramRun {
    int status = -1;
    std::string errors;
};

// Runs the built program with the arguments as they are (no shell between), its settings
// in a folder of the test's own.
ProgramRun runLegacyImport(const std::vector<std::string>& arguments, const fs::path& settings) {
    QStringList list;
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(settings.string()));
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(DREV_LEGACY_IMPORT), list);
    ProgramRun run;
    if (!process.waitForStarted(30000)) return run;
    process.closeWriteChannel();
    if (!process.waitForFinished(600000)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.errors = process.readAllStandardError().toStdString();
    if (process.exitStatus() == QProcess::NormalExit) run.status = process.exitCode();
    return run;
}

TEST_F(BatchTest, TheProgramConvertsADatabaseAndEndsWithStatusZero) {
    const fs::path db = database({{1, test::jetText("A")}, {2, test::jetText("B")}});
    const fs::path out = folder / "out";
    const ProgramRun run = runLegacyImport({"UPGRADE", db.string(), out.string()}, folder / "settings");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "Writing to " + out.string() + ":\nA.DREV created\nB.DREV created\n");
    for (const auto& [file, project] : {std::pair{"A.DREV", "A"}, std::pair{"B.DREV", "B"}}) {
        xml::Document document;
        storage::ZipFile(DREV_DATA_DIR).LoadProject(document, out / file);
        EXPECT_EQ(document.selectSingleNode("//Project_Name").text(), project);
    }
}

TEST_F(BatchTest, TheProgramReportsFailuresOnStandardErrorWithAFailingStatus) {
    // No database.
    ProgramRun run =
        runLegacyImport({"upgrade", (folder / "missing.mdb").string(), (folder / "out").string()}, folder / "settings");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("Error 80004005\n"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("missing.mdb"), std::string::npos) << run.errors;

    // An output folder that cannot be made or written: its place is taken by a file.
    const fs::path db = database({{1, test::jetText("A")}});
    std::ofstream(folder / "plain file") << "not a folder";
    const fs::path blocked = folder / "plain file" / "out";
    run = runLegacyImport({"UPGRADE", db.string(), blocked.string()}, folder / "settings");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("Error 4B\nThe output folder " + blocked.string() +
                              " does not exist: create it, or name a folder that exists.\n"),
              std::string::npos)
        << run.errors;
    EXPECT_TRUE(fs::is_regular_file(folder / "plain file"));

    // Too few arguments: the usage, and a status of its own.
    run = runLegacyImport({"UPGRADE", db.string()}, folder / "settings");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, UsageText());
    EXPECT_TRUE(fs::is_empty(folder / "out"));
}

fs::path damagedDatabase(const char* name) { return fs::path(DREV_SOURCE_DIR) / "app/storage/tests/fixtures" / name; }

// A copy of a fixture database with bytes changed (offset, new byte).
fs::path changedCopy(const char* fixture, const fs::path& copy, std::initializer_list<std::pair<std::streamoff, int>> bytes) {
    fs::copy_file(damagedDatabase(fixture), copy, fs::copy_options::overwrite_existing);
    std::fstream file(copy, std::ios::in | std::ios::out | std::ios::binary);
    for (const auto& [offset, byte] : bytes) {
        file.seekp(offset);
        file.put(static_cast<char>(byte));
    }
    return copy;
}

// What the reading library writes on its own (the names of its routines, its "warning:"
// and "error:" lines) never reaches the user; the database's own path aside, which may
// hold anything.
void expectOwnWords(std::string errors, const fs::path& database) {
    for (std::size_t at; (at = errors.find(database.string())) != std::string::npos;) errors.erase(at, database.string().size());
    for (const char* word : {"mdb_", "warning", "Warning", "error:", "EOF", "page buffer", "from map"})
        EXPECT_EQ(errors.find(word), std::string::npos) << word << " in:\n" << errors;
}

// Two converted test databases with one byte changed each. At offset 25185 a case's design
// date became a number of about 1e300 days: the date is left out of its project and the
// conversion goes on. At offset 16439 a page map points nowhere, and the reading library
// crashes on it: the database is reported as damaged, and the program ends in order.
// Neither run shows a word of the reading library's own.
TEST_F(BatchTest, DamagedDatabasesEndInAMessageNotACrash) {
    const fs::path out = folder / "out";
    ProgramRun run = runLegacyImport({"UPGRADE", damagedDatabase("date_overflow.mdb").string(), out.string()},
                                     folder / "settings");
    EXPECT_EQ(run.status, 0) << run.errors;
    int converted = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        xml::Document document;
        storage::ZipFile(DREV_DATA_DIR).LoadProject(document, entry.path());
        for (const xml::Node& date : document.selectNodes("//Design_Date")) {
            if (!date.text().empty()) {
                EXPECT_GE(date.text(), "1899-12-30") << entry.path();
            }
        }
        ++converted;
    }
    EXPECT_EQ(converted, 4) << run.errors;
    expectOwnWords(run.errors, damagedDatabase("date_overflow.mdb"));

    const fs::path crashOut = folder / "crash-out";
    run = runLegacyImport({"UPGRADE", damagedDatabase("mdb_map_crash.mdb").string(), crashOut.string()},
                          folder / "settings");
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.errors.find("Error 80004005\n"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("mdb_map_crash.mdb' is damaged"), std::string::npos) << run.errors;
    expectOwnWords(run.errors, damagedDatabase("mdb_map_crash.mdb"));
    EXPECT_TRUE(!fs::exists(crashOut) || fs::is_empty(crashOut));
}

// The converted test database of four projects with one byte of the page of the project
// rows changed (offset 23601, 0x00 to 0x7F): the row of "Seawater, open intake" cannot be
// read. The three others are converted; the fourth is named in a line of its own as a
// project that was not converted, never as created, and the status says the conversion
// is not whole.
TEST_F(BatchTest, AProjectThatCannotBeReadIsReportedAndFailsTheConversion) {
    const fs::path db = folder / "damaged.mdb";
    fs::copy_file(damagedDatabase("date_overflow.mdb"), db);
    {
        std::fstream file(db, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(23601);
        file.put(static_cast<char>(0x7F));
    }
    const fs::path out = folder / "out";
    const std::string expected = "Writing to " + out.string() +
                                 ":\nBrackish well water.DREV created\nNanofiltration softening.DREV created\n"
                                 "Two-pass brackish water with permeate blending.DREV created\n"
                                 "An unreadable project (a damaged row of tblDREVProject) was not converted\n";
    EXPECT_EQ(run(db, out.string()), 1);
    EXPECT_EQ(messages.str(), expected);

    // The program itself, into a folder of its own.
    const fs::path again = folder / "again";
    fs::create_directories(again);
    const ProgramRun program = runLegacyImport({"UPGRADE", db.string(), again.string()}, folder / "settings");
    EXPECT_EQ(program.status, 1) << program.errors;
    EXPECT_NE(program.errors.find("An unreadable project (a damaged row of tblDREVProject) was not converted\n"),
              std::string::npos)
        << program.errors;
    EXPECT_EQ(program.errors.find("Seawater"), std::string::npos) << program.errors;
    expectOwnWords(program.errors, db);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(again)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 3);
}

// The converted test database of four projects, each of one case, made sound again (at
// offset 25185 the date of its case is a date once more), with one byte changed:
// - offset 32927, 0x0A to 0x2A: the feed table's definition puts a column out of every
//   row, so that no feed row can be taken apart;
// - offset 36864, 0x01 to 0x02: the feed table's data page is no data page any more;
// - offset 16111, 0x00 to 0x01: the feed table's page map starts beyond the file's end.
// The reading library passes over each with a line of its own on standard error, or
// without a word. The program names each project that lost its case, the feed water that
// was lost with the rows that went with it, and the rows that could not be read (the
// table's definition counts those of the lost page), in its own words only, and the
// conversion is not whole.
TEST_F(BatchTest, DamagedTablesAreNamedInTheConvertersOwnWords) {
    struct Case {
        const char* damage;
        std::pair<std::streamoff, int> change;
    };
    const Case cases[] = {{"rows", {32927, 0x2A}}, {"page", {36864, 0x02}}, {"map", {16111, 0x01}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        const fs::path db = changedCopy("date_overflow.mdb", folder / (std::string(c.damage) + ".mdb"), {{25185, 0x50}, c.change});
        const fs::path out = folder / "out" / c.damage;
        fs::create_directories(out);
        std::string expected = "Writing to " + out.string() + ":\n";
        for (const char* project : {"Brackish well water", "Nanofiltration softening", "Seawater, open intake",
                                    "Two-pass brackish water with permeate blending"})
            expected += std::string(project) + ".DREV created\n" + project +
                        ".DREV lacks the project's only case: a case without feed water or without passes cannot be converted\n" +
                        project +
                        ".DREV lacks feed water 1 of case 1: its row of tblDREVCaseFeed cannot be read (damaged); the rows that "
                        "belong to it were left out too: 22 rows of tblDREVCaseFeedConc\n";
        expected += "4 rows of tblDREVCaseFeed cannot be read (damaged)\n";
        const ProgramRun program = runLegacyImport({"UPGRADE", db.string(), out.string()}, folder / "settings");
        EXPECT_EQ(program.status, 1);
        EXPECT_EQ(program.errors, expected);
        expectOwnWords(program.errors, db);
    }
    // Offset 48228, 0x00 to 0x01: the column count of a concentration row of the second
    // project: its bytes no longer add up as a row, which is not read but counted; the
    // project whose rows stand around it may lack it.
    const fs::path key = changedCopy("date_overflow.mdb", folder / "key.mdb", {{25185, 0x50}, {48228, 0x01}});
    const ProgramRun keyed = runLegacyImport({"UPGRADE", key.string(), (folder / "out").string()}, folder / "settings");
    EXPECT_EQ(keyed.status, 1);
    EXPECT_EQ(keyed.errors, "Writing to " + (folder / "out").string() +
                                ":\nBrackish well water.DREV created\nNanofiltration softening.DREV created\n"
                                "Nanofiltration softening.DREV may lack solute concentrations: rows of tblDREVCaseFeedConc "
                                "stored next to its own cannot be read (damaged)\n"
                                "Seawater, open intake.DREV created\nTwo-pass brackish water with permeate blending.DREV created\n"
                                "1 row of tblDREVCaseFeedConc cannot be read (damaged): the projects converted may lack some of "
                                "their data\n");

    // The same database sound: every project whole.
    const fs::path sound = changedCopy("date_overflow.mdb", folder / "sound.mdb", {{25185, 0x50}});
    const ProgramRun program = runLegacyImport({"UPGRADE", sound.string(), (folder / "out").string()}, folder / "settings");
    EXPECT_EQ(program.status, 0) << program.errors;
}

// The terminal is given no control character of a project's name.
TEST_F(BatchTest, TheProgramWritesNoControlCharacterToTheTerminal) {
    const fs::path db = database({{1, test::jetText("Red\x1b[31m alert")}, {2, test::jetText("Bell\x07")}});
    const fs::path out = folder / "out";
    const ProgramRun run = runLegacyImport({"UPGRADE", db.string(), out.string()}, folder / "settings");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "Writing to " + out.string() + ":\nBell.DREV created\nRed[31m alert.DREV created\n");
}

TEST_F(BatchTest, FreeNamesCountOnFromTheFirstFreeNumber) {
    ProjectFileNames names(folder / "out");
    std::ofstream(folder / "out" / "P (2).DREV") << "";
    EXPECT_EQ(names.Next("P.DREV").filename(), "P.DREV");
    EXPECT_EQ(names.Next("p.drev").filename(), "p (3).drev");
    EXPECT_EQ(names.Next("P.DREV").filename(), "P (4).DREV");
    EXPECT_EQ(names.Next("Q.DREV").filename(), "Q.DREV");
}

// Stages without a name (Null, empty, blanks), alone or beside named ones, in passes of one
// to four stages numbered by their place or from 2: each is named "Stage" and the number of
// its place, as DREV names a new stage; named stages keep their names; the project's lines
// say which stages were named, by their numbers in the database, and DREV opens each file
// (two unnamed stages of a pass were refused as stages of one name).
TEST_F(BatchTest, StagesWithoutANameAreNamedAsANewStageAndSaid) {
    std::vector<JetTable> tables = test::emptyProjectTables();
    struct Expected {
        std::string file;
        std::vector<std::string> names;   // the stages' names written, in order
        std::string line;                 // the line of the names given; empty: none
    };
    std::vector<Expected> expected;
    const JetValue kinds[] = {JetValue{}, test::jetText(""), test::jetText("   ")};
    std::int64_t id = 0;
    for (int count = 1; count <= 4; ++count)
        for (int unnamed = 0; unnamed < (1 << count); ++unnamed)
            for (int first : {1, 2}) {
                const JetValue key(++id), one(std::int64_t{1});
                const std::string name = "P" + std::to_string(id);
                test::addProjectRow(test::projectTable(tables, "tblDREVProject"),
                                    {{"DREV_ID", key}, {"Project_name", JetValue(name)}});
                test::addProjectRow(test::projectTable(tables, "tblDREVCases"), {{"DREV_ID", key}, {"Case_Num", one}});
                test::addProjectRow(test::projectTable(tables, "tblDREVCaseFeed"),
                                    {{"DREV_ID", key}, {"Case_Num", one}, {"Water_ID", one}});
                test::addProjectRow(test::projectTable(tables, "tblDREVSysPasses"),
                                    {{"DREV_ID", key}, {"Case_Num", one}, {"Pass_Num", one}});
                Expected wanted{name + ".DREV", {}, {}};
                std::vector<std::string> numbers, given;
                for (int k = 0; k < count; ++k) {
                    const bool none = (unnamed >> k) & 1;
                    const std::int64_t stored = first + k;
                    test::addProjectRow(test::projectTable(tables, "tblDREVSysStages"),
                                        {{"DREV_ID", key},
                                         {"Case_Num", one},
                                         {"Pass_Num", one},
                                         {"Stage_Num", JetValue(stored)},
                                         {"SName", none ? kinds[(id + k) % 3] : JetValue("Unit " + std::to_string(k + 1))}});
                    wanted.names.push_back(none ? "Stage " + std::to_string(k + 1) : "Unit " + std::to_string(k + 1));
                    if (none) {
                        numbers.push_back(std::to_string(stored));
                        given.push_back("\"Stage " + std::to_string(k + 1) + "\"");
                    }
                }
                auto listed = [](const std::vector<std::string>& items) {
                    std::string text;
                    for (std::size_t k = 0; k < items.size(); ++k)
                        text += (k == 0 ? "" : k + 1 == items.size() ? " and " : ", ") + items[k];
                    return text;
                };
                if (!numbers.empty())
                    wanted.line = wanted.file + ": " + (numbers.size() == 1 ? "stage " : "stages ") + listed(numbers) +
                                  " of pass 1 of case 1 " + (numbers.size() == 1 ? "has" : "have") +
                                  " no name in the database: named " + listed(given) + ", as DREV names a new stage";
                expected.push_back(std::move(wanted));
            }
    const fs::path out = folder / "out";
    EXPECT_EQ(run(write(tables), out.string()), 1);
    std::vector<std::string> lines;
    std::istringstream said(messages.str());
    for (std::string line; std::getline(said, line);) lines.push_back(line);
    for (const Expected& wanted : expected) {
        SCOPED_TRACE(wanted.file);
        EXPECT_NE(std::find(lines.begin(), lines.end(), wanted.file + " created"), lines.end()) << messages.str();
        const bool lineSaid = std::find(lines.begin(), lines.end(), wanted.line) != lines.end();
        if (!wanted.line.empty()) EXPECT_TRUE(lineSaid) << wanted.line << "\n" << messages.str();
        for (const std::string& line : lines)
            EXPECT_FALSE(line.rfind(wanted.file + ": ", 0) == 0 && line.find("no name") != std::string::npos &&
                         line != wanted.line)
                << line;
        xml::Document document;
        storage::ZipFile(DREV_DATA_DIR).LoadProject(document, out / wanted.file);
        std::vector<std::string> names;
        for (const xml::Node& stage : document.selectNodes("//tblDREVSysStages"))
            names.push_back(stage.firstChildElement("SName").text());
        EXPECT_EQ(names, wanted.names);
    }
}

// What DREV's open tells of a file the conversion wrote (a product the configuration does
// not describe, a stage without a product) is on its project's lines, and the status tells
// "created with warnings" (3) from "created" (0); anything else the conversion says
// (here a stage it named) makes it 1. Also through the program itself.
TEST_F(BatchTest, WhatDrevsOpenTellsIsOnTheProjectsLinesAndTheStatusTellsIt) {
    const std::string unknownWarning =
        "Case 1, pass 1, stage 1: the configuration data do not describe the element product \"XYZ-9999 Unknown\" "
        "completely: no element type, no membrane, no B values. The element cannot be calculated until its product is "
        "one the configuration describes.";
    const std::string emptyWarning =
        "Case 1, pass 1, stage 1: the file names no element product for the stage. The element cannot be calculated "
        "until a product is chosen in \"Product Name\" (Configuration tab).";
    struct Project {
        const char* name;
        JetValue product;
        JetValue stageName;
    };
    struct Case {
        const char* what;
        std::vector<Project> projects;
        int status;
        std::string lines;
    };
    const JetValue sound = test::jetText("BW8-4000"), named = test::jetText("Stage 1");
    const Case cases[] = {
        {"sound", {{"A", sound, named}}, 0, "A.DREV created\n"},
        {"an unknown product", {{"A", sound, named}, {"U", test::jetText("XYZ-9999 Unknown"), named}}, 3,
         "A.DREV created\nU.DREV created with warnings\nU.DREV: DREV warns when it opens the file: " + unknownWarning +
             "\n"},
        {"an empty product and one of blanks",
         {{"E", JetValue{}, named}, {"F", test::jetText("  "), named}},
         3,
         "E.DREV created with warnings\nE.DREV: DREV warns when it opens the file: " + emptyWarning +
             "\nF.DREV created with warnings\nF.DREV: DREV warns when it opens the file: " + emptyWarning + "\n"},
        {"a warning and a change", {{"U", test::jetText("XYZ-9999 Unknown"), JetValue{}}}, 1,
         "U.DREV created with warnings\nU.DREV: DREV warns when it opens the file: " + unknownWarning +
             "\nU.DREV: stage 1 of pass 1 of case 1 has no name in the database: named \"Stage 1\", as DREV names a new "
             "stage\n"},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::int64_t, JetValue>> keys;
        for (std::size_t p = 0; p < c.projects.size(); ++p)
            keys.emplace_back(static_cast<std::int64_t>(p + 1), test::jetText(c.projects[p].name));
        std::vector<JetTable> tables = test::projectTables(keys);
        JetTable& stages = test::projectTable(tables, "tblDREVSysStages");
        const auto column = [&](const char* name) {
            return static_cast<std::size_t>(
                std::find_if(stages.columns.begin(), stages.columns.end(), [&](const auto& col) { return col.name == name; }) -
                stages.columns.begin());
        };
        for (std::size_t p = 0; p < c.projects.size(); ++p) {
            stages.rows[p][column("Ele_ProdName")] = c.projects[p].product;
            stages.rows[p][column("SName")] = c.projects[p].stageName;
        }
        const fs::path out = folder / ("out " + std::to_string(++k));
        fs::create_directories(out);
        const fs::path db = write(tables);
        EXPECT_EQ(run(db, out.string()), c.status);
        EXPECT_EQ(messages.str(), "Writing to " + out.string() + ":\n" + c.lines);
        // The program ends with the same status.
        const fs::path again = folder / ("again " + std::to_string(k));
        fs::create_directories(again);
        EXPECT_EQ(runLegacyImport({"UPGRADE", db.string(), again.string()}, folder / "settings").status, c.status);
    }
}

// A name the conversion found free and that a file took before the project was written
// there (another program, the user): the file is left as it is and the project is said not
// converted, with why.
TEST_F(BatchTest, ANameTakenWhileConvertingIsLeftAsItIs) {
    const fs::path db = database({{1, test::jetText("A")}});
    const fs::path out = folder / "out";
    auto database = storage::OpenLegacyDatabase(db, "");
    ProjectFileNames names(out);
    const fs::path file = names.Next("A.DREV");
    EXPECT_EQ(file, out / "A.DREV");
    std::ofstream(file) << "the user's";
    const ProjectConversion converted = ConvertProject(*database, 1, file, writer, OutputFile::New);
    EXPECT_EQ(converted.NotWritten,
              "a file of that name was put into the folder while the projects were converted; it is left as it is");
    std::ifstream kept(file);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "the user's");
    // A name found free stays free to the next asked: the file made since is seen.
    EXPECT_EQ(names.Next("A.DREV").filename(), "A (2).DREV");
}

}  // namespace
}  // namespace drev::converter
