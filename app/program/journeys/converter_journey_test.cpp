// The converter of the previous version's projects: the welcome window's button starts
// LegacyImport, the program beside DREV; the engineer converts a legacy project database
// with it, opens the converted project from the welcome window and calculates it; and
// converts databases damaged on the way, each of which the converter answers with what it
// took from which project.
#include <QApplication>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/storage/project_schema_types.h"
#include "drev/storage/zip_file.h"
#include "drev/test/legacy_damage.h"
#include "drev/test/legacy_fixture.h"
#include "drev/test/legacy_project_database.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

constexpr const char* kLegacyProject = "Brackish well water";

}  // namespace

TEST(Journey, ConverterFromTheWelcomeWindow) {
    Home home;
    // Settings of an earlier start: the welcome window opens.
    earlierStart(home);
    home.writeSetting("Main", "Show Welcome", "True");

    // A project database of the previous version holding the brackish sample's project.
    const fs::path database = home.root() / "DREV5 projects.mdb";
    {
        const auto types = storage::ProjectFieldTypes::FromFile(programFolder() / "data" / storage::ZipFile::ProjectSchemaFile);
        converter::testing::LegacyTables tables(types);
        tables.columnName("tblDREVProject", "Project_Name", "Project_name");
        tables.add(xml::Document::parse(projectDocument(sampleFolder() / "brackish_one_pass.drev")), 1);
        test::Jet4Writer::write(database, tables.jetTables());
    }
    const fs::path converted = home.projects() / "converted";
    fs::create_directories(converted);

    home.start({}, [&](Driver& drev) {
        Widget welcome = drev.modal(kWelcome);
        // The converter runs as a program of its own; the welcome window stays.
        startConverterFromWelcome(drev, welcome, home);
        EXPECT_TRUE(drev.isShown(welcome));

        // The engineer converts the database, then opens the converted project.
        ASSERT_EQ(convertFromCommandLine(database, converted), 0);
        const fs::path file = converted / (std::string(kLegacyProject) + ".DREV");
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        drev.click(drev.button(welcome, "Open a Project"));
        drev.fileDialog(file);
        Widget form = entryForm(drev);
        const auto [detailed, overview] = runFromConfiguration(drev, form);
        EXPECT_EQ(detailed, detailedReport(converted, kLegacyProject, 1));
        exitProgram(drev, "No");
    });
    // The converted project calculates as the sample does: 200 gpm at 75 %.
    const ReportText report = readReport(detailedReport(converted, kLegacyProject, 1));
    EXPECT_NEAR(report.numberAfter("Raw feed flow"), 200.0, 0.006);
    EXPECT_NEAR(report.numberAfter("Pass permeate flow"), 150.0, 0.006);
}

namespace {

// The documents of the project files in a folder, by file name.
std::map<std::string, std::string> projectDocuments(const fs::path& folder) {
    std::map<std::string, std::string> documents;
    for (const auto& entry : fs::directory_iterator(folder))
        documents[entry.path().filename().string()] = projectDocument(entry.path());
    return documents;
}

}  // namespace

// Databases of the four sample projects damaged on the way to this computer: the places
// of rows in the page of the cases and of the projects, a page's row count, the project
// table's key column renamed, a file cut short. The engineer starts the converter from the
// welcome window and converts each from the command line: the converter names the
// projects that lost part of themselves and what they lost, converts the others as the
// sound database gives them, leaves out the project whose row cannot be read and names it,
// and says what is wrong with the databases it cannot convert. Then the engineer opens a
// project it converted whole.
TEST(Journey, ConverterNamesWhatADamagedDatabaseTookFromEachProject) {
    Home home;
    earlierStart(home);
    home.writeSetting("Main", "Show Welcome", "True");
    const test::SoundLegacyDatabase sound = test::soundLegacyDatabase(programFolder() / "data", sampleFolder());
    const std::vector<test::LegacyDamage> damages = test::damagedCopies(sound.bytes, sound.pages);
    // The database with one damage of the table, the one whose description ends so.
    auto damaged = [&](const std::string& table, const std::string& what, const std::string& name) {
        const auto found = std::find_if(damages.begin(), damages.end(), [&](const test::LegacyDamage& damage) {
            return damage.table == table && damage.what.size() >= what.size() &&
                   damage.what.compare(damage.what.size() - what.size(), what.size(), what) == 0;
        });
        if (found == damages.end()) throw JourneyFailure("no damage " + table + " " + what);
        found->write(home.root() / name);
        return home.root() / name;
    };
    const fs::path soundFile = home.root() / "DREV5 projects.mdb";
    test::LegacyDamage{"", "", sound.bytes}.write(soundFile);
    const fs::path cases = damaged("tblDREVCases", " row 0 place bit 1", "cases damaged.mdb");
    const fs::path projects = damaged("tblDREVProject", " row 3 place bit 1", "projects damaged.mdb");
    const fs::path rowCount = damaged("tblDREVCaseFeed", " row count 123", "row count damaged.mdb");
    const fs::path cut = damaged("", "cut to " + std::to_string(sound.bytes.size() / 2) + " bytes", "cut.mdb");
    std::vector<test::JetTable> renamed = sound.tables;
    test::projectTable(renamed, "tblDREVProject").columns.front().name = "XREV_ID";
    const fs::path keyless = home.root() / "key renamed.mdb";
    test::Jet4Writer::write(keyless, renamed);

    const std::string brackish = "Brackish well water.DREV", nanofiltration = "Nanofiltration softening.DREV",
                      seawater = "Seawater, open intake.DREV", twoPass = "Two-pass brackish water with permeate blending.DREV";
    home.start({}, [&](Driver& drev) {
        Widget welcome = drev.modal(kWelcome);
        startConverterFromWelcome(drev, welcome, home);

        // Each database into a folder of its own; what the converter says, kept.
        auto convert = [&](const fs::path& database, const std::string& name, std::string& said) {
            const fs::path folder = home.projects() / name;
            fs::create_directories(folder);
            const int status = convertFromCommandLine(database, folder, home.root() / (name + ".txt"));
            said = contentOf(home.root() / (name + ".txt"));
            return status;
        };
        std::string said;
        ASSERT_EQ(convert(soundFile, "sound", said), 0) << said;
        const auto whole = projectDocuments(home.projects() / "sound");
        ASSERT_EQ(whole.size(), 4u);

        // Two projects lost their case: each is named with it and with the rows that went
        // with it; the two others are converted as the sound database gives them.
        EXPECT_EQ(convert(cases, "cases", said), 1);
        const fs::path casesFolder = home.projects() / "cases";
        EXPECT_EQ(said,
                  "Writing to " + casesFolder.string() + ":\n" + brackish + " created\n" + brackish +
                      " lacks case 1: its row of tblDREVCases cannot be read (damaged); the rows that belong to it were left "
                      "out too: 1 row of tblDREVCaseFeed, 22 rows of tblDREVCaseFeedConc, 1 row of tblDREVSysPasses and 2 rows "
                      "of tblDREVSysStages\n" +
                      nanofiltration + " created\n" + nanofiltration +
                      " lacks case 1: its row of tblDREVCases cannot be read (damaged); the rows that belong to it were left "
                      "out too: 1 row of tblDREVCaseFeed, 22 rows of tblDREVCaseFeedConc, 1 row of tblDREVSysPasses and 1 row "
                      "of tblDREVSysStages\n" +
                      seawater + " created\n" + twoPass + " created\n2 rows of tblDREVCases cannot be read (damaged)\n");
        const auto fromCases = projectDocuments(casesFolder);
        ASSERT_EQ(fromCases.size(), 4u);
        for (const std::string& lacking : {brackish, nanofiltration})
            EXPECT_EQ(fromCases.at(lacking).find("<tblDREVCases>"), std::string::npos) << lacking;
        for (const std::string& kept : {seawater, twoPass}) EXPECT_EQ(fromCases.at(kept), whole.at(kept)) << kept;

        // The row of a project cannot be read: the three others are converted.
        EXPECT_EQ(convert(projects, "projects", said), 1);
        EXPECT_EQ(said, "Writing to " + (home.projects() / "projects").string() + ":\n" + brackish + " created\n" +
                            nanofiltration + " created\n" + seawater +
                            " created\nAn unreadable project (a damaged row of tblDREVProject) was not converted\n");
        const auto fromProjects = projectDocuments(home.projects() / "projects");
        EXPECT_EQ(fromProjects.size(), 3u);
        for (const auto& [file, document] : fromProjects) EXPECT_EQ(document, whole.at(file)) << file;

        // A page that claims 123 rows of a table of four: the four are converted, nothing
        // is said to be lost.
        EXPECT_EQ(convert(rowCount, "row count", said), 0) << said;
        EXPECT_EQ(projectDocuments(home.projects() / "row count"), whole);

        // A file cut short, and a project table without its key: nothing converted, and
        // the converter says why.
        EXPECT_EQ(convert(cut, "cut", said), 1);
        EXPECT_EQ(said, "Writing to " + (home.projects() / "cut").string() + ":\nError 80004005\nThe database '" +
                            cut.string() + "' is damaged: the file is cut short.\n");
        EXPECT_EQ(convert(keyless, "keyless", said), 1);
        EXPECT_EQ(said, "Writing to " + (home.projects() / "keyless").string() +
                            ":\nError 80040E10\nThe table tblDREVProject has no column DREV_ID: no project can be converted\n");
        for (const char* folder : {"cut", "keyless"}) EXPECT_TRUE(fs::is_empty(home.projects() / folder)) << folder;

        // A project converted whole opens.
        drev.click(drev.button(welcome, "Open a Project"));
        drev.fileDialog(casesFolder / seawater);
        const Widget form = entryForm(drev);
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
}

namespace {

// The rows of a table whose keys (column, value) all match.
std::vector<std::size_t> rowsWith(const test::JetTable& table, const std::vector<std::pair<std::string, std::int64_t>>& keys) {
    std::vector<std::size_t> rows;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        bool match = true;
        for (const auto& [column, value] : keys)
            for (std::size_t c = 0; c < table.columns.size(); ++c)
                if (table.columns[c].name == column) match = match && table.rows[r][c] == test::JetValue(value);
        if (match) rows.push_back(r);
    }
    return rows;
}

// The project key of a row of the table, which then belongs to that project.
void moveRow(test::JetTable& table, std::size_t row, std::int64_t project) {
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        if (table.columns[c].name == "DREV_ID") table.rows[row][c] = test::JetValue(project);
}

}  // namespace

// Databases of the four sample projects as users' databases were found, each changed in one
// place: the cases' Recovery column gone; the first stage of the brackish project (key 10)
// deleted, or given the key of no project, or of the nanofiltration project (11); the
// brackish project's case given the key of the seawater project (12). The engineer starts
// the converter from the welcome window and converts each from the command line: the
// converter says "created" only of files the program opens, names every project whose rows
// were changed and what it made of them, and writes no project the program would refuse.
// Then the engineer opens each project the change touched with File > Open: each opens.
TEST(Journey, EveryProjectTheConverterSaysItCreatedOpens) {
    Home home;
    earlierStart(home);
    home.writeSetting("Main", "Show Welcome", "True");
    const test::SoundLegacyDatabase sound = test::soundLegacyDatabase(programFolder() / "data", sampleFolder());
    const std::string brackish = "Brackish well water.DREV", nanofiltration = "Nanofiltration softening.DREV",
                      seawater = "Seawater, open intake.DREV", twoPass = "Two-pass brackish water with permeate blending.DREV";
    const std::string noStage1 = ": pass 1 of case 1 holds no stage 1 in the database, where its stage is numbered 2: written "
                                 "as stage 1, \"Stage 2\" renamed \"Stage 1\"\n";
    struct Altered {
        std::string name;
        std::function<void(std::vector<test::JetTable>&)> change;
        std::string said;                  // after "Writing to …:"
        std::vector<std::string> opened;   // the files of the projects the change touched
    };
    const std::vector<Altered> databases = {
        {"no Recovery column",
         [](std::vector<test::JetTable>& tables) {
             test::JetTable& cases = test::projectTable(tables, "tblDREVCases");
             for (std::size_t c = 0; c < cases.columns.size(); ++c)
                 if (cases.columns[c].name == "Recovery") {
                     cases.columns.erase(cases.columns.begin() + static_cast<std::ptrdiff_t>(c));
                     for (auto& row : cases.rows) row.erase(row.begin() + static_cast<std::ptrdiff_t>(c));
                     break;
                 }
         },
         brackish + " not converted: the database has no column Recovery, which every case needs\n" + nanofiltration +
             " not converted: the database has no column Recovery, which every case needs\n" + seawater +
             " not converted: the database has no column Recovery, which every case needs\n" + twoPass +
             " not converted: the database has no column Recovery, which every case needs\n",
         {}},
        {"stage 1 deleted",
         [](std::vector<test::JetTable>& tables) {
             test::JetTable& stages = test::projectTable(tables, "tblDREVSysStages");
             const std::size_t row = rowsWith(stages, {{"DREV_ID", 10}, {"Pass_Num", 1}, {"Stage_Num", 1}}).at(0);
             stages.rows.erase(stages.rows.begin() + static_cast<std::ptrdiff_t>(row));
         },
         brackish + " created\n" + brackish + noStage1 + nanofiltration + " created\n" + seawater + " created\n" + twoPass +
             " created\n",
         {brackish}},
        {"stage 1 of no project",
         [](std::vector<test::JetTable>& tables) {
             test::JetTable& stages = test::projectTable(tables, "tblDREVSysStages");
             moveRow(stages, rowsWith(stages, {{"DREV_ID", 10}, {"Pass_Num", 1}, {"Stage_Num", 1}}).at(0), 99);
         },
         brackish + " created\n" + brackish + noStage1 + nanofiltration + " created\n" + seawater + " created\n" + twoPass +
             " created\n1 row of tblDREVSysStages belongs to no project: it was not converted\n",
         {brackish}},
        {"stage 1 moved",
         [](std::vector<test::JetTable>& tables) {
             test::JetTable& stages = test::projectTable(tables, "tblDREVSysStages");
             moveRow(stages, rowsWith(stages, {{"DREV_ID", 10}, {"Pass_Num", 1}, {"Stage_Num", 1}}).at(0), 11);
         },
         brackish + " created\n" + brackish + noStage1 + nanofiltration + " created\n" + nanofiltration +
             ": pass 1 of case 1 holds two stages numbered 1 in the database, where its stages are numbered 1 and 1: "
             "written as stages 1 and 2 in that order, \"Stage 1\" renamed \"Stage 2\"\n" +
             seawater + " created\n" + twoPass + " created\n",
         {brackish, nanofiltration}},
        {"case moved",
         [](std::vector<test::JetTable>& tables) {
             test::JetTable& cases = test::projectTable(tables, "tblDREVCases");
             moveRow(cases, rowsWith(cases, {{"DREV_ID", 10}}).at(0), 12);
         },
         brackish + " created\n" + brackish + " lacks 1 row of tblDREVCaseFeed: its keys match none of the project's cases\n" +
             brackish + " lacks 22 rows of tblDREVCaseFeedConc: their keys match none of the project's feed waters\n" +
             brackish + " lacks 1 row of tblDREVSysPasses: its keys match none of the project's cases\n" + brackish +
             " lacks 2 rows of tblDREVSysStages: their keys match none of the project's passes\n" + nanofiltration +
             " created\n" + seawater + " created\n" + seawater +
             ": two cases are numbered 1 in the database, and each was given the feed waters and passes of case 1, which "
             "belong to one of them only: written as cases 1 and 2\n" +
             twoPass + " created\n",
         {brackish, seawater}},
    };
    for (const Altered& altered : databases) {
        std::vector<test::JetTable> tables = sound.tables;
        altered.change(tables);
        test::Jet4Writer::write(home.root() / (altered.name + ".mdb"), tables);
        fs::create_directories(home.projects() / altered.name);
    }

    home.start({}, [&](Driver& drev) {
        Widget welcome = drev.modal(kWelcome);
        startConverterFromWelcome(drev, welcome, home);
        drev.click(drev.button(welcome, "Create a New Project"));
        Widget form = entryForm(drev);
        for (const Altered& altered : databases) {
            SCOPED_TRACE(altered.name);
            const fs::path folder = home.projects() / altered.name;
            const fs::path said = home.root() / (altered.name + ".txt");
            EXPECT_EQ(convertFromCommandLine(home.root() / (altered.name + ".mdb"), folder, said), 1);
            EXPECT_EQ(contentOf(said), "Writing to " + folder.string() + ":\n" + altered.said);
            // A file of every project said to be created, and of none other.
            std::size_t created = 0;
            for (const auto& entry : fs::directory_iterator(folder)) {
                EXPECT_NE(altered.said.find(entry.path().filename().string() + " created\n"), std::string::npos)
                    << entry.path();
                ++created;
            }
            EXPECT_EQ(created, altered.name == "no Recovery column" ? 0u : 4u);
            for (const std::string& file : altered.opened) {
                // The brackish project without its case opens with the case of a new project.
                const std::string told = altered.name == "case moved" && file == brackish
                                             ? "The project holds no case: it opens with the case of a new project."
                                             : "";
                EXPECT_EQ(openAsked(drev, form, folder / file), told) << file;
                form = entryForm(drev);
                EXPECT_EQ(drev.text(drev.child(form, rules::form::entry_window::ProjectName)),
                          fs::path(file).stem().string());
            }
        }
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
}

// A database project whose stage names no element product: LegacyImport says it created the
// file with DREV's warning and ends with status 3; File > Open tells it, "Product Name:" shows
// no product, the calculation asks for one naming the field, and once the engineer has chosen
// a product the case calculates and the file saved names it. (The first product of the list
// was taken unseen: shown, calculated and saved.)
TEST(Journey, AConvertedStageWithoutAProductIsToldAndCalculatedOnceOneIsChosen) {
    Home home;
    earlierStart(home);
    std::vector<test::JetTable> tables = test::projectTables({{1, test::jetText("Empty element")}});
    const auto set = [&](const char* table, const char* column, const test::JetValue& value) {
        test::JetTable& rows = test::projectTable(tables, table);
        for (std::size_t c = 0; c < rows.columns.size(); ++c)
            if (rows.columns[c].name == column) rows.rows[0][c] = value;
    };
    set("tblDREVSysStages", "Ele_ProdName", test::JetValue{});
    // A feed water given as its TDS, which calculates without an analysis.
    set("tblDREVCases", "EnterIons", test::JetValue(false));
    set("tblDREVCases", "TDS", test::JetValue(1000.0));
    const fs::path database = home.root() / "empty product.mdb", converted = home.projects() / "converted";
    test::Jet4Writer::write(database, tables);
    fs::create_directories(converted);
    const fs::path said = home.root() / "said.txt", file = converted / "Empty element.DREV";
    const std::string told = "Case 1, pass 1, stage 1: the file names no element product for the stage. The element "
                             "cannot be calculated until a product is chosen in \"Product Name\" (Configuration tab).";
    home.start({}, [&](Driver& drev) {
        // The engineer converts the database from the command line of the session.
        EXPECT_EQ(convertFromCommandLine(database, converted, said), 3);
        EXPECT_EQ(contentOf(said), "Writing to " + converted.string() + ":\nEmpty element.DREV created with warnings\n" +
                                       "Empty element.DREV: DREV warns when it opens the file: " + told + "\n");
        Widget form = entryForm(drev);
        EXPECT_EQ(openAsked(drev, form, file), told);
        form = entryForm(drev);
        drev.showTab(form, "Configuration");
        const Widget product = drev.child(form, rules::form::configuration_tab::ElementProduct);
        EXPECT_EQ(drev.text(product), "");
        const std::string refused = failingRun(drev, form);
        EXPECT_NE(refused.find("Case 1, pass 1, stage 1: no element product is chosen; choose one in \"Product Name\" "
                               "(Configuration tab)."),
                  std::string::npos)
            << refused;
        drev.choose(product, "BW8-4000");
        runFromConfiguration(drev, form);
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
        exitProgram(drev, "No");
    });
    xml::Document saved = xml::Document::parse(projectDocument(file));
    EXPECT_EQ(saved.selectSingleNode("//tblDREVSysStages/Ele_ProdName").text(), "BW8-4000");
}

}  // namespace drev::program::journeys
