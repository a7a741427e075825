// The calculate command from a project file to its reports: names of the report files,
// the case back in the user's units, the same reports from the same file, and what a
// failing engine or report leaves behind.
#include <unistd.h>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "drev/rules/settings/report_identity.h"
#include "drev/test/left_temporaries.h"
#include "drev/test/report_pages.h"
#include "run_calculation_test_support.h"

namespace drev::rules::testing {
namespace {

using integration::brackishDesign;

// A result document as an earlier version kept it beside its reports.
constexpr const char* kEarlierResultDocument =
    "<?xml version=\"1.0\"?>\n<DREVresult Name=\"Plant\"><CaseHeader><Case>1</Case></CaseHeader></DREVresult>\n";

class CalculationRun : public CalculationRunTest {
protected:
    // Project "Plant" whose case 1 records the reports "Plant01" of an earlier run of an
    // earlier version (without identity); the old detailed report is on the disk.
    struct PlantWithOldReports {
        std::shared_ptr<cDREVProject> p;
        std::shared_ptr<model::cDREVProjItem> item;
        std::string base;
        std::string detailed;   // the old detailed report
    };
    PlantWithOldReports plantWithOldReports() {
        auto p = projectOf(brackishDesign());
        p->Proj_Name("Plant");
        auto item = p->Proj_Cases()->Item(1);
        const std::string base = (projects() / "Plant01").string();
        item->ResultFileName(base);
        item->ResultOverviewFileName(base + "Overview");
        return {p, item, base, drev::test::writeStylesheetPage(base + ".html", "Plant")};
    }
    // A report generator that finds the detailed stylesheet but no overview: the detailed
    // report is complete when the overview fails. Returns its stylesheets' folder.
    fs::path useReportsWithoutOverviewStylesheet() {
        const fs::path styleSheets = folder() / "stylesheets";
        fs::create_directories(styleSheets);
        fs::copy_file(report::Report::LibraryFolder() / "DREVDetailedEN.xslt", styleSheets / "DREVDetailedEN.xslt");
        ClassFactory::Register<report::Report>(
            "DREVreport2.Report", std::function<std::shared_ptr<report::Report>()>(
                                      [styleSheets] { return std::make_shared<report::Report>(styleSheets); }));
        return styleSheets;
    }
};

// The brackish case in m3/h and bar, as case 7 of a project with a long name that holds
// characters a file name may not carry.
std::shared_ptr<cDREVProject> namedProject() {
    auto p = projectOf(brackishDesign(storage::usM3hBar));
    p->Proj_Name("  Northfield/Eastbrook wells, plant A&B: the design for the 2025 expansion  ");
    p->Proj_Cases()->Item(1)->ItemNum(7);
    return p;
}

// The first 50 characters of the trimmed name, each of / , & made "_"; case 7 as "07".
const char* const kCleanedBase = "Northfield_Eastbrook wells_ plant A_B: the design 07";

TEST_F(CalculationRun, ProjectFileToBothReportsAndBackInTheUsersUnits) {
    auto p = saveAndOpen(namedProject(), "plant.drev");
    ASSERT_TRUE(p);
    ASSERT_TRUE(CalculateCase(request(p)));

    const std::string base = (projects() / kCleanedBase).string();
    auto item = p->Proj_Cases()->Item(1);
    EXPECT_EQ(item->ResultFileName(), base);
    EXPECT_EQ(item->ResultOverviewFileName(), base + "Overview");
    EXPECT_EQ(filesIn(projects()), (std::vector<std::string>{std::string(kCleanedBase) + ".html",
                                                             std::string(kCleanedBase) + "Overview.html", "plant.drev"}))
        << "the two reports and nothing else beside the project";
    const std::string detailed = contents(base + ".html");
    const std::string overview = contents(base + "Overview.html");
    EXPECT_NE(detailed.find("<html"), std::string::npos);
    EXPECT_NE(detailed, overview);
    EXPECT_TRUE(rules::state().ProjChanged);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(fs::exists(rules::state().LogFile)) << "nothing to log";

    // The results in m3/h and bar: 200 gpm of feed (45.42 m3/h) at 75 % recovery gives
    // 150 gpm (34.07 m3/h) of permeate (1 gpm = 0.2271247 m3/h).
    auto pass = passOf(p);
    EXPECT_EQ(pass->permeate_stream()->Flow()->Unit_Index(), storage::fuM3h);
    EXPECT_NEAR(pass->permeate_stream()->Flow()->Value(), 150 * 0.2271247, 150 * 0.2271247 * 1e-3);
    EXPECT_EQ(pass->Pump()->Pressure()->Unit_Index(), storage::puBar);
    EXPECT_GT(pass->Pump()->Pressure()->Value(), 5);    // about 200 psi: 13.8 bar
    EXPECT_LT(pass->Pump()->Pressure()->Value(), 25);
    EXPECT_EQ(pass->Ave_Flux()->Unit(), "lmh");
    EXPECT_EQ(pass->TotalArea()->Unit(), "M2");
    EXPECT_EQ(item->System()->feed_stream()->Temperature()->Value(), 25);

    // The same file calculated again gives the same reports, but for the mark of the
    // calculation that each carries.
    const auto unmarked = [](const std::string& text) {
        return std::regex_replace(text, std::regex("; calculation=[^;]*;"), "; calculation=;");
    };
    EXPECT_NE(detailed.find("<meta name=\"drev-report\" content=\"case=7; calculation="), std::string::npos);
    auto again = openProject((projects() / "plant.drev").string());
    ASSERT_TRUE(CalculateCase(request(again)));
    EXPECT_EQ(unmarked(contents(base + ".html")), unmarked(detailed));
    EXPECT_EQ(unmarked(contents(base + "Overview.html")), unmarked(overview));
    EXPECT_EQ(filesIn(projects()).size(), 3U);
}

TEST_F(CalculationRun, FailingEngineIsShownLoggedAndLeavesTheOldReports) {
    auto p = projectOf(brackishDesign(storage::usM3hBar));
    p->Proj_Name("Plant");
    ASSERT_TRUE(CalculateCase(request(p)));
    const std::string base = (projects() / "Plant01").string();
    write(base + ".html", "old detailed");
    write(base + "Overview.html", "old overview");
    rules::state().ProjChanged = false;
    const double feedFlow = p->Proj_Cases()->Item(1)->System()->feed_stream()->Flow()->Value();
    const double pumpBar = passOf(p)->Pump()->Pressure()->Value();

    ScopedFailingEngine failing;
    EXPECT_FALSE(CalculateCase(request(p)));

    // The engine's words, with the case they concern.
    ASSERT_EQ(prompts.messages.size(), 1U);
    EXPECT_EQ(prompts.messages[0].text, kEngineFailureTold);
    EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::OK);
    EXPECT_EQ(prompts.messages[0].title, "") << "the program's title";
    const std::string log = contents(rules::state().LogFile);
    EXPECT_TRUE(std::regex_match(log, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d  On calculation: )" +
                                                  std::string(kEngineFailureTold) + "\r\n")))
        << log;

    // Back in m3/h and bar, the values as before the run; the reports and names unchanged.
    auto system = p->Proj_Cases()->Item(1)->System();
    EXPECT_EQ(system->feed_stream()->Flow()->Unit_Index(), storage::fuM3h);
    EXPECT_NEAR(system->feed_stream()->Flow()->Value(), feedFlow, feedFlow * 1e-12);
    EXPECT_EQ(passOf(p)->Pump()->Pressure()->Unit_Index(), storage::puBar);
    EXPECT_NEAR(passOf(p)->Pump()->Pressure()->Value(), pumpBar, pumpBar * 1e-12);
    EXPECT_EQ(contents(base + ".html"), "old detailed");
    EXPECT_EQ(contents(base + "Overview.html"), "old overview");
    EXPECT_EQ(p->Proj_Cases()->Item(1)->ResultFileName(), base);
    EXPECT_FALSE(rules::state().ProjChanged);

    // A second failure adds a second entry.
    EXPECT_FALSE(CalculateCase(request(p)));
    const std::string twoEntries = contents(rules::state().LogFile);
    EXPECT_EQ(std::count(twoEntries.begin(), twoEntries.end(), '\n'), 2);
}

// A fault of the program has no words for the engineer: every standard description of the
// error table, and a failure that is no error of DREV's, is told as what failed, and the log
// keeps the description and where it arose. An error in the design's terms is shown as it
// is, with its case (kEngineFailureTold, above).
TEST_F(CalculationRun, AFaultOfTheProgramIsToldInTheUsersWords) {
    const std::string told = "Case 1 could not be calculated: DREV failed while it calculated the plant, on a fault of "
                             "its own. The log file keeps its details.";
    for (const StandardError& standard : standardErrors()) {
        auto p = projectOf(brackishDesign());
        prompts.messages.clear();
        fs::remove(rules::state().LogFile);
        ScopedFailingEngine failing(standard.number == 0 ? 1234 : standard.number, "");
        EXPECT_FALSE(CalculateCase(request(p)));
        ASSERT_EQ(prompts.messages.size(), 1U) << standard.description;
        EXPECT_EQ(prompts.messages[0].text, told) << standard.description;
        EXPECT_NE(contents(rules::state().LogFile).find("On calculation: " + told + " (" + standard.description + ", in DoCalc)"),
                  std::string::npos)
            << contents(rules::state().LogFile);
    }
    // The same with a full stop after the description.
    auto p = projectOf(brackishDesign());
    prompts.messages.clear();
    ScopedFailingEngine failing(err::TypeMismatch, "Type mismatch.");
    EXPECT_FALSE(CalculateCase(request(p)));
    ASSERT_EQ(prompts.messages.size(), 1U);
    EXPECT_EQ(prompts.messages[0].text, told);
}

TEST_F(CalculationRun, FailingReportKeepsTheOldReportsAndNames) {
    // The report generator of this test finds the detailed stylesheet but no overview, so
    // the detailed report is complete when the overview fails.
    const fs::path styleSheets = useReportsWithoutOverviewStylesheet();

    const auto [p, item, base, oldDetailed] = plantWithOldReports();
    const std::string oldOverview = drev::test::writeStylesheetPage(base + "Overview.html", "Plant", "1", "DREVOverviewEN.xslt");
    write(base + ".xml", kEarlierResultDocument);

    EXPECT_FALSE(CalculateCase(request(p)));
    ASSERT_EQ(prompts.messages.size(), 1U);
    EXPECT_NE(prompts.messages[0].text.find("DREVOverviewEN.xslt"), std::string::npos) << prompts.messages[0].text;
    EXPECT_EQ(contents(base + ".html"), oldDetailed);
    EXPECT_EQ(contents(base + "Overview.html"), oldOverview);
    EXPECT_EQ(contents(base + ".xml"), kEarlierResultDocument);
    EXPECT_EQ(filesIn(projects()), (std::vector<std::string>{"Plant01.html", "Plant01.xml", "Plant01Overview.html"}))
        << "no temporary file is left";
    EXPECT_EQ(item->ResultFileName(), base);
    EXPECT_EQ(item->ResultOverviewFileName(), base + "Overview");
    // The results stay, in the user's units.
    EXPECT_GT(passOf(p)->permeate_stream()->Flow()->Value(), 149);
    EXPECT_EQ(passOf(p)->Ave_Flux()->Unit(), "gfd");

    // With its overview the generator replaces both reports and takes the earlier version's
    // result document.
    fs::copy_file(report::Report::LibraryFolder() / "DREVOverviewEN.xslt", styleSheets / "DREVOverviewEN.xslt");
    ASSERT_TRUE(CalculateCase(request(p)));
    EXPECT_NE(contents(base + ".html"), oldDetailed);
    EXPECT_NE(contents(base + "Overview.html"), oldOverview);
    EXPECT_EQ(filesIn(projects()), (std::vector<std::string>{"Plant01.html", "Plant01Overview.html"}));
}

// A folder under the overview's name is no report: it stays as it is, and the run takes a
// free name for both reports (the old ones of the case's own name stay too).
TEST_F(CalculationRun, AFolderUnderAReportsNameStaysAndTheRunTakesAFreeName) {
    const auto [p, item, base, oldDetailed] = plantWithOldReports();
    write(base + ".xml", "legacy");
    fs::create_directories(base + "Overview.html");
    write(base + "Overview.html/kept.txt", "in the way");

    ASSERT_TRUE(CalculateCase(request(p)));
    EXPECT_EQ(contents(base + ".html"), oldDetailed);
    EXPECT_EQ(contents(base + ".xml"), "legacy");
    EXPECT_EQ(contents(base + "Overview.html/kept.txt"), "in the way");
    EXPECT_EQ(filesIn(projects()), (std::vector<std::string>{"Plant01.html", "Plant01.xml", "Plant01Overview.html",
                                                             "Plant01_02.html", "Plant01_02Overview.html"}));
    EXPECT_EQ(item->ResultFileName(), base + "_02");
    EXPECT_EQ(item->ResultOverviewFileName(), base + "_02Overview");
}

// A project folder that is not there (renamed or moved since the settings named it, a link
// to nothing, a file of its name) fails the run with the folder named and where to change
// it, in the program's words: never the system's ("No such file or directory"), never the
// temporary name a report is written under. No folder is made, and the case keeps its
// names.
TEST_F(CalculationRun, AProjectFolderThatIsGoneIsNamedWithWhereToChange) {
    struct Gone {
        const char* name;
        std::function<void(const fs::path&)> make;   // what stands under the folder's name
        const char* separator;                        // after the folder in the settings
    };
    const std::vector<Gone> cases = {
        {"never made", [](const fs::path&) {}, ""},
        {"renamed", [](const fs::path& f) { fs::create_directories(f); fs::rename(f, f.string() + " 2024"); }, ""},
        {"ends in a separator", [](const fs::path&) {}, "/"},
        {"a link to nothing", [](const fs::path& f) { fs::create_directory_symlink(f.string() + " elsewhere", f); }, ""},
        {"a file", [](const fs::path& f) { write(f, "notes"); }, ""},
    };
    for (const Gone& c : cases) {
        const fs::path plant = folder() / "gone" / c.name / "Plant";
        fs::create_directories(plant.parent_path());
        c.make(plant);
        auto p = projectOf(brackishDesign());
        p->Proj_Name("Plant");
        rules::state().ProjectDir = plant.string() + c.separator;
        prompts.messages.clear();

        EXPECT_FALSE(CalculateCase(request(p))) << c.name;
        ASSERT_EQ(prompts.messages.size(), 1U) << c.name;
        EXPECT_EQ(prompts.messages[0].text,
                  "The reports cannot be written: the project folder of Options > User Data, " + plant.string() +
                      ", is missing (moved, renamed or removed). Choose an existing folder as \"Default Project "
                      "Directory\" in Options > User Data..., then calculate again.")
            << c.name;
        EXPECT_FALSE(fs::is_directory(plant)) << c.name << ": no folder made";
        EXPECT_EQ(p->Proj_Cases()->Item(1)->ResultFileName(), "") << c.name;
    }
}

TEST_F(CalculationRun, RecordedNamesDeleteOnlyReportFiles) {
    // A project file may name any file as its reports; only files that carry a report's
    // name are removed.
    const fs::path elsewhere = folder() / "elsewhere";
    fs::create_directories(elsewhere);
    for (const char* name : {"victim.html", "victim.xml", "notes.htm"}) write(elsewhere / name, "keep");
    auto p = projectOf(brackishDesign());
    p->Proj_Name("Plant");
    auto item = p->Proj_Cases()->Item(1);
    item->ResultFileName((elsewhere / "victim").string());
    item->ResultOverviewFileName((elsewhere / "notes.htm").string());

    ASSERT_TRUE(CalculateCase(request(p)));
    EXPECT_EQ(filesIn(elsewhere), (std::vector<std::string>{"notes.htm", "victim.html", "victim.xml"}));
    EXPECT_EQ(item->ResultFileName(), (projects() / "Plant01").string());
}

TEST_F(CalculationRun, TheReportsOfAnEarlierNameGiveWayToTheNewOnes) {
    // The project was calculated as "Old plant", then renamed: the run replaces its own
    // reports of the old name by those of the new name.
    auto p = projectOf(brackishDesign());
    p->Proj_Name("Old plant");
    auto item = p->Proj_Cases()->Item(1);
    ASSERT_TRUE(CalculateCase(request(p)));
    write(projects() / "Old plant02.html", "another case's");
    p->Proj_Name("Plant");

    ASSERT_TRUE(CalculateCase(request(p)));
    EXPECT_EQ(filesIn(projects()), (std::vector<std::string>{"Old plant02.html", "Plant01.html", "Plant01Overview.html"}))
        << "another case's report stays";
    EXPECT_EQ(item->ResultFileName(), (projects() / "Plant01").string());
    EXPECT_EQ(item->ResultOverviewFileName(), (projects() / "Plant01Overview").string());
}

TEST_F(CalculationRun, RecordedReportsInAnotherFolderStay) {
    // The case records reports of another folder that were moved there without the project
    // file (or of a project file calculated elsewhere and copied, or named by hand): seen
    // from there they name another project file, so the run writes where the project folder
    // is and removes nothing there.
    const fs::path earlier = folder() / "earlier";
    fs::create_directories(earlier);
    storage::state().ProjectFile = (projects() / "Plant.drev").string();
    auto p = projectOf(brackishDesign());
    p->Proj_Name("Plant");
    auto item = p->Proj_Cases()->Item(1);
    ASSERT_TRUE(CalculateCase(request(p)));
    for (const char* name : {"Plant01.html", "Plant01Overview.html"}) fs::rename(projects() / name, earlier / name);
    write(earlier / "Plant01.xml", "legacy");
    item->ResultFileName((earlier / "Plant01").string());
    item->ResultOverviewFileName((earlier / "Plant01Overview").string());
    const std::string detailed = contents(earlier / "Plant01.html");

    ASSERT_TRUE(CalculateCase(request(p)));
    EXPECT_EQ(filesIn(earlier), (std::vector<std::string>{"Plant01.html", "Plant01.xml", "Plant01Overview.html"}));
    EXPECT_EQ(contents(earlier / "Plant01.html"), detailed);
    EXPECT_EQ(filesIn(projects()), (std::vector<std::string>{"Plant01.html", "Plant01Overview.html"}));
    EXPECT_EQ(item->ResultFileName(), (projects() / "Plant01").string());
}

// The folder of the project file, which File > Open and File > Save make the project
// folder, renamed while the project is open: the run names that folder and says to save the
// project into an existing folder (not to change User Data, which names another); nothing
// is made, and the case keeps its names.
TEST_F(CalculationRun, AProjectFilesFolderThatIsGoneIsNamedWithSaveAs) {
    const fs::path plant = folder() / "Documents" / "Plant";
    fs::create_directories(plant);
    auto p = projectOf(brackishDesign());
    p->Proj_Name("Plant");
    storage::state().ProjectFile = (plant / "P.drev").string();
    ASSERT_TRUE(storage::cDREVMain().SaveProject(p, storage::state().ProjectFile));
    for (const char* separator : {"/", ""}) {
        rules::state().ProjectDir = plant.string() + separator;   // as a save leaves it, and as an open does
        ASSERT_TRUE(CalculateCase(request(p)));
        const std::string recorded = p->Proj_Cases()->Item(1)->ResultFileName();
        fs::rename(plant, plant.string() + "2");
        prompts.messages.clear();

        EXPECT_FALSE(CalculateCase(request(p))) << separator;
        ASSERT_EQ(prompts.messages.size(), 1U) << separator;
        EXPECT_EQ(prompts.messages[0].text,
                  "The reports cannot be written: the folder of the project file, " + plant.string() +
                      ", is missing (moved, renamed or removed). Save the project into an existing folder with File > "
                      "Save As..., then calculate again.")
            << separator;
        EXPECT_FALSE(fs::exists(plant)) << separator << ": no folder made";
        EXPECT_EQ(p->Proj_Cases()->Item(1)->ResultFileName(), recorded) << separator;
        fs::rename(plant.string() + "2", plant);
    }
}

// A folder of reports the user may not write, beside the project file or the project folder
// of User Data for a new project: the failed run says what to do. The administrator may
// write any folder: there the run writes its reports.
TEST_F(CalculationRun, AReportsFolderTheUserMayNotWriteIsToldWithWhatToDo) {
    const fs::path plant = folder() / "locked";
    fs::create_directories(plant);
    auto p = projectOf(brackishDesign());
    p->Proj_Name("Plant");
    const std::string projectFile = (plant / "P.drev").string();
    ASSERT_TRUE(storage::cDREVMain().SaveProject(p, projectFile));
    fs::permissions(plant, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    const bool administrator = ::access(plant.c_str(), W_OK) == 0;
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "beside the project file" : "a new project");
        storage::state().ProjectFile = saved ? projectFile : std::string();
        rules::state().ProjectDir = plant.string() + "/";
        prompts.messages.clear();
        const bool calculated = CalculateCase(request(p));
        EXPECT_EQ(calculated, administrator);
        if (administrator) continue;
        ASSERT_EQ(prompts.messages.size(), 1U);
        EXPECT_TRUE(prompts.messages[0].text.ends_with(
            saved ? "\r\n\r\nSave the project with File > Save As... into a folder you may write, then calculate again."
                  : "\r\n\r\nChoose a folder you may write as \"Default Project Directory\" in Options > User Data..., or "
                    "save the project with File > Save As... into one, then calculate again."))
            << prompts.messages[0].text;
    }
    fs::permissions(plant, fs::perms::owner_all, fs::perm_options::replace);
}

// A report of another project file (or another case) under the name the run builds keeps
// it: the run takes the first free name beside it, keeps taking that one, and Results
// shows only the case's own.
TEST_F(CalculationRun, AnotherProjectFilesReportKeepsItsNameAndTheRunTakesAFreeOne) {
    const ReportIdentity other{"/elsewhere/Other.drev", 1, "20260101T000000Z-1"};
    const std::string page = drev::test::writeStylesheetPage(folder() / "other.html", "Plant");
    for (const char* name : {"Plant01.html", "Plant01Overview.html", "Plant01_02.html"})
        write(projects() / name, WithReportIdentity(page, other));
    auto p = projectOf(brackishDesign());
    p->Proj_Name("Plant");
    auto item = p->Proj_Cases()->Item(1);
    item->ResultFileName((projects() / "Plant01").string());   // as a Save As leaves it
    item->ResultOverviewFileName((projects() / "Plant01Overview").string());
    EXPECT_EQ(OwnReportFile(p, 1, false), "") << "another file's report is not this case's result";

    ASSERT_TRUE(CalculateCase(request(p)));
    const std::string base = (projects() / "Plant01_03").string();
    EXPECT_EQ(item->ResultFileName(), base);
    EXPECT_EQ(item->ResultOverviewFileName(), base + "Overview");
    for (const char* name : {"Plant01.html", "Plant01Overview.html", "Plant01_02.html"})
        EXPECT_EQ(contents(projects() / name), WithReportIdentity(page, other)) << name;
    const std::optional<ReportIdentity> written = ReadReportIdentity(base + ".html");
    ASSERT_TRUE(written);
    EXPECT_EQ(written->projectFile, ProjectFileIdentity(storage::state().ProjectFile));
    EXPECT_EQ(written->caseNumber, 1);
    EXPECT_EQ(OwnReportFile(p, 1, false), base + ".html");
    EXPECT_EQ(OwnReportFile(p, 1, true), base + "Overview.html");

    // Again: its own name again, no third.
    ASSERT_TRUE(CalculateCase(request(p)));
    EXPECT_EQ(item->ResultFileName(), base);
    EXPECT_EQ(filesIn(projects()), (std::vector<std::string>{"Plant01.html", "Plant01Overview.html", "Plant01_02.html",
                                                             "Plant01_03.html", "Plant01_03Overview.html"}));
}

// The run replaces its reports as the program replaces every file: each keeps the
// permissions the user gave it, and a report's name that is a link to the case's own
// report stays a link while the file it names gets the new report (Results shows it).
TEST_F(CalculationRun, ReportsKeepTheirPermissionsAndLinks) {
    auto p = projectOf(brackishDesign());
    p->Proj_Name("Plant");
    ASSERT_TRUE(CalculateCase(request(p)));
    const fs::path detailed = projects() / "Plant01.html", overview = projects() / "Plant01Overview.html";
    const fs::perms groupReads = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(detailed, groupReads);
    // The overview moves to a folder of its own, and its name becomes a link to it.
    const fs::path kept = folder() / "kept";
    fs::create_directories(kept);
    fs::rename(overview, kept / "Plant01Overview.html");
    fs::permissions(kept / "Plant01Overview.html", ownerOnly);
    fs::create_symlink(kept / "Plant01Overview.html", overview);
    const std::string first = ReadReportIdentity(detailed)->calculation;

    ASSERT_TRUE(CalculateCase(request(p)));
    const std::optional<ReportIdentity> written = ReadReportIdentity(detailed);
    ASSERT_TRUE(written);
    EXPECT_NE(written->calculation, first) << "the detailed report is the new run's";
    EXPECT_EQ(fs::status(detailed).permissions(), groupReads);
    EXPECT_TRUE(fs::is_symlink(overview));
    EXPECT_EQ(ReadReportIdentity(kept / "Plant01Overview.html"), written) << "the linked overview is the new run's";
    EXPECT_EQ(fs::status(kept / "Plant01Overview.html").permissions(), ownerOnly);
    EXPECT_EQ(OwnReportFile(p, 1, true), overview.string());
    EXPECT_EQ(filesIn(projects()), (std::vector<std::string>{"Plant01.html", "Plant01Overview.html"}));
    EXPECT_EQ(filesIn(kept), std::vector<std::string>{"Plant01Overview.html"});
}

// The project was renamed, and the report's new name is a link to the case's report of the
// old name: the run writes the new report through the link and deletes nothing it leads to.
TEST_F(CalculationRun, ALinkToTheReportOfAnEarlierNameIsWrittenThrough) {
    auto p = projectOf(brackishDesign());
    p->Proj_Name("Old plant");
    ASSERT_TRUE(CalculateCase(request(p)));
    const fs::path oldDetailed = projects() / "Old plant01.html";
    const std::string first = ReadReportIdentity(oldDetailed)->calculation;
    fs::create_symlink("Old plant01.html", projects() / "Plant01.html");
    p->Proj_Name("Plant");

    ASSERT_TRUE(CalculateCase(request(p)));
    EXPECT_TRUE(fs::is_symlink(projects() / "Plant01.html"));
    const std::optional<ReportIdentity> written = ReadReportIdentity(oldDetailed);
    ASSERT_TRUE(written);
    EXPECT_NE(written->calculation, first);
    EXPECT_EQ(filesIn(projects()), (std::vector<std::string>{"Old plant01.html", "Plant01.html", "Plant01Overview.html"}))
        << "the old overview goes; the file the link names stays";
}

// A link under the name the run builds that leads to a report of another project file is
// not the case's: the link and the report it names stay, and the run takes a free name.
TEST_F(CalculationRun, ALinkToAnotherProjectFilesReportStaysAndTheRunTakesAFreeName) {
    const ReportIdentity other{"/elsewhere/Other.drev", 1, "20260101T000000Z-1"};
    const fs::path kept = folder() / "kept";
    fs::create_directories(kept);
    const std::string page = WithReportIdentity(drev::test::writeStylesheetPage(kept / "Other01.html", "Plant"), other);
    write(kept / "Other01.html", page);
    fs::create_symlink(kept / "Other01.html", projects() / "Plant01.html");
    auto p = projectOf(brackishDesign());
    p->Proj_Name("Plant");

    ASSERT_TRUE(CalculateCase(request(p)));
    EXPECT_EQ(p->Proj_Cases()->Item(1)->ResultFileName(), (projects() / "Plant01_02").string());
    EXPECT_TRUE(fs::is_symlink(projects() / "Plant01.html"));
    EXPECT_EQ(contents(kept / "Other01.html"), page);
}

// A report the user made read-only is not replaced: the run fails and tells it by the
// report's name, and the old reports (the one replaced first given back its content) and
// the case's names stay.
TEST_F(CalculationRun, AReadOnlyReportFailsTheRunAndTheOldReportsStay) {
    auto p = projectOf(brackishDesign());
    p->Proj_Name("Plant");
    auto item = p->Proj_Cases()->Item(1);
    ASSERT_TRUE(CalculateCase(request(p)));
    const fs::path detailed = projects() / "Plant01.html", overview = projects() / "Plant01Overview.html";
    const std::string detailedBefore = contents(detailed), overviewBefore = contents(overview);
    fs::permissions(overview, fs::perms::owner_read | fs::perms::group_read);
    prompts.messages.clear();

    EXPECT_FALSE(CalculateCase(request(p)));
    ASSERT_EQ(prompts.messages.size(), 1U);
    EXPECT_NE(prompts.messages[0].text.find("The report " + overview.string() + " cannot be written: the file is read-only"),
              std::string::npos)
        << prompts.messages[0].text;
    EXPECT_EQ(contents(detailed), detailedBefore);
    EXPECT_EQ(contents(overview), overviewBefore);
    EXPECT_EQ(filesIn(projects()), (std::vector<std::string>{"Plant01.html", "Plant01Overview.html"}))
        << "no temporary file is left";
    EXPECT_EQ(item->ResultFileName(), (projects() / "Plant01").string());
    EXPECT_EQ(item->ResultOverviewFileName(), (projects() / "Plant01Overview").string());
}

// A project not saved yet writes its reports for no file; the save that gives it one
// claims them, unless another run replaced them since.
TEST_F(CalculationRun, TheSaveThatGivesTheProjectAFileClaimsItsReports) {
    storage::state().ProjectFile.clear();
    auto p = projectOf(brackishDesign());
    p->Proj_Name("Plant");
    ASSERT_TRUE(CalculateCase(request(p)));
    const fs::path detailed = projects() / "Plant01.html", overview = projects() / "Plant01Overview.html";
    ASSERT_EQ(ReadReportIdentity(detailed)->projectFile, "");
    const std::string replaced = WithReportIdentity("<html><head/></html>", {"", 1, "another run"});
    write(overview, replaced);

    const std::string file = (projects() / "Plant.drev").string();
    ClaimUnsavedReports(file);
    const std::optional<ReportIdentity> claimed = ReadReportIdentity(detailed);
    ASSERT_TRUE(claimed);
    EXPECT_EQ(claimed->projectFile, "Plant.drev") << "the file seen from the reports' folder";
    EXPECT_EQ(claimed->caseNumber, 1);
    EXPECT_EQ(contents(overview), replaced) << "a report replaced since is not this project's to claim";
    EXPECT_TRUE(rules::state().UnsavedReports.empty());
    EXPECT_EQ(filesIn(projects()), (std::vector<std::string>{"Plant01.html", "Plant01Overview.html"}));

    // Claimed once: a later save under another name leaves them to this file.
    ClaimUnsavedReports((projects() / "Other.drev").string());
    EXPECT_EQ(ReadReportIdentity(detailed)->projectFile, "Plant.drev");
}

// Results of a report of an earlier version (no identity, the project's name in its header):
// shown under the name the case's run gives it, not under another; the user's page under
// that name is none.
TEST_F(CalculationRun, ReportsWithoutIdentityShowUnderTheCasesOwnName) {
    auto p = projectOf(brackishDesign());
    p->Proj_Name("Plant");
    auto item = p->Proj_Cases()->Item(1);
    drev::test::writeStylesheetPage(projects() / "Plant01.html", "Plant");
    drev::test::writeStylesheetPage(projects() / "budget01.html", "Plant");
    write(projects() / "Plant03.html", "<html><head><title>Detailed design report – Plant, case 3</title></head></html>");
    struct Case {
        std::string recorded, shown;
    };
    for (const Case& c : {Case{"Plant01", "Plant01.html"}, Case{"budget01", ""}, Case{"Plant02", ""}, Case{"Plant03", ""},
                          Case{"", ""}}) {
        item->ResultFileName(c.recorded.empty() ? c.recorded : (projects() / c.recorded).string());
        EXPECT_EQ(OwnReportFile(p, 1, false), c.shown.empty() ? c.shown : (projects() / c.shown).string()) << c.recorded;
    }
}

// Beside a case's reports, files whose names look like what runs and saves leave while they
// write (of this naming and of earlier ones), holding the user's text or even a report of
// this very project: a run removes only the temporaries that killed replacements of its
// reports left, proven its own by the token in their names and their content (their
// writer ended, or this process), and renames nothing; a report that is missing is not
// taken from a file set aside. A temporary of another instance still writing stays.
TEST_F(CalculationRun, ARunRemovesOnlyTheTemporariesItProvesItsOwn) {
    const auto [p, item, base, oldDetailed] = plantWithOldReports();
    fs::remove(base + ".html");
    const long ended = drev::test::endedProcess(), running = static_cast<long>(::getppid());
    const std::vector<std::string> contentsOfTheirs = {"the user's own text", oldDetailed};
    std::map<std::string, std::string> theirs;
    for (const std::string name : {"Plant01.html", "Plant01Overview.html"}) {
        const fs::path report = projects() / name;
        for (std::size_t k = 0; k < contentsOfTheirs.size(); ++k) {
            const std::string n = std::to_string(k);
            const std::string& text = contentsOfTheirs[k];
            for (const std::string& lookalike :
                 {name + ".1234" + n + ".part", name + ".424" + n + ".part", "." + name + ".saving-9" + n + ".tmp",
                  "." + name + ".1234" + n + ".part.saving-7.tmp", "." + name + ".77.part.99999" + n + ".1.tmp",
                  name + ".3133" + n + ".old", "." + name + ".saving-" + std::to_string(ended) + "-1" + n + ".tmp",
                  drev::test::leftTemporaryName(report, ended, text + " as it was", 10 + static_cast<int>(k)),
                  drev::test::leftTemporaryName(report, running, text, 20 + static_cast<int>(k))})
                theirs[lookalike] = text;
        }
    }
    for (const auto& [name, text] : theirs) write(projects() / name, text);
    std::vector<fs::path> ours;
    for (const std::string name : {"Plant01.html", "Plant01Overview.html"}) {
        ours.push_back(drev::test::leaveTemporary(projects() / name, ended, "half a report of " + name));
        ours.push_back(drev::test::leaveTemporary(projects() / name, ::getpid(), "half a report", 2));
    }

    ASSERT_TRUE(CalculateCase(request(p)));
    EXPECT_EQ(item->ResultFileName(), base) << "the run writes under its own name";
    EXPECT_TRUE(ReadReportIdentity(base + ".html"));
    for (const auto& [name, text] : theirs) EXPECT_EQ(contents(projects() / name), text) << name;
    for (const fs::path& temporary : ours) EXPECT_FALSE(fs::exists(temporary)) << temporary;
    std::vector<std::string> expected = {"Plant01.html", "Plant01Overview.html"};
    for (const auto& [name, text] : theirs) expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesIn(projects()), expected);
}

// A file put under a report's name between the run's choice of its names and the moment
// its report would take that name (by the user or another instance) stays: each name is
// checked again right before the report takes it; the run puts back what it replaced and
// takes the next free names. So for either report's name, and for a free name and one
// that held the case's own report a moment before.
TEST_F(CalculationRun, AFilePutUnderAReportsNameWhileTheRunWritesStays) {
    struct Case {
        const char* name;   // the name a file takes meanwhile
        bool ownBefore;     // the name held the case's own report before
        bool note;          // the user's note; else another project's report
    };
    for (const Case c : {Case{"Plant01.html", false, true}, Case{"Plant01Overview.html", false, true},
                         Case{"Plant01.html", true, true}, Case{"Plant01Overview.html", true, false}}) {
        SCOPED_TRACE(std::string(c.name) + (c.ownBefore ? " of the case's own report" : " free") +
                     (c.note ? ", a note" : ", another's report"));
        for (const std::string& file : filesIn(projects())) fs::remove_all(projects() / file);
        auto p = projectOf(brackishDesign());
        p->Proj_Name("Plant");
        auto item = p->Proj_Cases()->Item(1);
        if (c.ownBefore) ASSERT_TRUE(CalculateCase(request(p)));
        const fs::path meanwhile = projects() / c.name;
        const std::string theirs =
            c.note ? std::string("my notes on the plant")
                   : WithReportIdentity(contents(projects() / "Plant01.html"), {"Other.drev", 1, "20260101T000000Z-1"});
        ASSERT_TRUE(!c.ownBefore || c.note || !theirs.empty());
        int checks = 0;
        detail::SetBeforeReportFileCheck([&](const std::string& file) {
            if (file == meanwhile.string() && checks++ == 0) {
                fs::remove(meanwhile);
                write(meanwhile, theirs);
            }
        });
        const bool calculated = CalculateCase(request(p));
        detail::SetBeforeReportFileCheck({});
        ASSERT_TRUE(calculated);
        EXPECT_EQ(checks, 1) << "the name is checked right before its report takes it";
        EXPECT_EQ(contents(meanwhile), theirs);
        EXPECT_EQ(item->ResultFileName(), (projects() / "Plant01_02").string());
        EXPECT_TRUE(ReadReportIdentity(projects() / "Plant01_02.html"));
        EXPECT_TRUE(ReadReportIdentity(projects() / "Plant01_02Overview.html"));
    }
}

// The case's earlier report that a run removes once its new ones are in is checked again
// right before: a file put in its place meanwhile stays.
TEST_F(CalculationRun, AFilePutInPlaceOfAnEarlierReportWhileTheRunRemovesItStays) {
    auto p = projectOf(brackishDesign());
    p->Proj_Name("Old plant");
    auto item = p->Proj_Cases()->Item(1);
    ASSERT_TRUE(CalculateCase(request(p)));
    p->Proj_Name("Plant");
    const fs::path earlier = projects() / "Old plant01.html";
    detail::SetBeforeReportFileCheck([&](const std::string& file) {
        if (file == earlier.string()) {
            fs::remove(earlier);
            write(earlier, "my notes on the plant");
        }
    });
    const bool calculated = CalculateCase(request(p));
    detail::SetBeforeReportFileCheck({});
    ASSERT_TRUE(calculated);
    EXPECT_EQ(contents(earlier), "my notes on the plant");
    EXPECT_EQ(filesIn(projects()),
              (std::vector<std::string>{"Old plant01.html", "Plant01.html", "Plant01Overview.html"}))
        << "the earlier overview, still the run's own, went";
    EXPECT_EQ(item->ResultFileName(), (projects() / "Plant01").string());
}

struct Deletion {
    const char* recorded;                 // relative to the folder; "" for none
    std::vector<std::string> remaining;   // of the files below
};

TEST_F(CalculationRun, DeleteResultFilesTakesTheReportFilesOfTheName) {
    const char* const files[] = {"Case01.html", "Case01Overview.html", "Case01.xml", "Old07.html",
                                 "Old07Overview.html", "Old07.xml", "Notes.html", "Notes.xml", "Case1.html"};
    const std::vector<Deletion> cases = {
        {"Case01", {"Case01Overview.html", "Case1.html", "Notes.html", "Notes.xml", "Old07.html", "Old07.xml",
                    "Old07Overview.html"}},
        {"Case01Overview", {"Case01.html", "Case01.xml", "Case1.html", "Notes.html", "Notes.xml", "Old07.html",
                            "Old07.xml", "Old07Overview.html"}},
        {"Old07", {"Case01.html", "Case01.xml", "Case01Overview.html", "Case1.html", "Notes.html", "Notes.xml",
                   "Old07Overview.html"}},
        {"Old07.html", {"Case01.html", "Case01.xml", "Case01Overview.html", "Case1.html", "Notes.html", "Notes.xml",
                        "Old07.xml", "Old07Overview.html"}},
        // No report's name: the case number has two digits at least.
        {"Notes", {"Case01.html", "Case01.xml", "Case01Overview.html", "Case1.html", "Notes.html", "Notes.xml",
                   "Old07.html", "Old07.xml", "Old07Overview.html"}},
        {"Case1", {"Case01.html", "Case01.xml", "Case01Overview.html", "Case1.html", "Notes.html", "Notes.xml",
                   "Old07.html", "Old07.xml", "Old07Overview.html"}},
        {"", {"Case01.html", "Case01.xml", "Case01Overview.html", "Case1.html", "Notes.html", "Notes.xml", "Old07.html",
              "Old07.xml", "Old07Overview.html"}},
    };
    const std::string report = drev::test::writeStylesheetPage(folder() / "report.html", "Plant");
    for (const Deletion& c : cases) {
        const fs::path dir = folder() / "delete";
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* name : files)
            write(dir / name, fs::path(name).extension() == ".xml" ? kEarlierResultDocument : report);
        const std::string recorded = *c.recorded ? (dir / c.recorded).string() : std::string();
        DeleteResultFiles(recorded);
        EXPECT_EQ(filesIn(dir), c.remaining) << c.recorded;
    }
    // A folder of a report's name is no file: left alone, and no error.
    const fs::path dir = folder() / "delete";
    fs::remove(dir / "Case01.xml");
    fs::create_directories(dir / "Case01.xml");
    DeleteResultFiles((dir / "Case01").string());
    EXPECT_TRUE(fs::is_directory(dir / "Case01.xml"));
    // The user's own files under a report's name are no reports: they stay.
    for (const std::string& mine : {std::string("Brackish well water: 3 mg/l antiscalant.\n"),
                                    std::string("<html><head><title>Detailed design report – Mine, case 1</title></head></html>")}) {
        write(dir / "Mine01.html", mine);
        DeleteResultFiles((dir / "Mine01").string());
        EXPECT_EQ(contents(dir / "Mine01.html"), mine);
    }
}

// Under the ".xml" name of a recorded report only an earlier version's result document
// goes, known by its content; any other file of that name is the user's and stays.
TEST_F(CalculationRun, DeleteResultFilesTakesOnlyAResultDocumentUnderTheXmlName) {
    struct Kept {
        const char* what;
        std::function<void(const fs::path&)> make;
        bool deleted;
    };
    const auto text = [](std::string content) { return [content](const fs::path& f) { write(f, content); }; };
    const std::vector<Kept> cases = {
        {"a result document", text(kEarlierResultDocument), true},
        {"one in UTF-8 with a byte order mark and a comment first",
         text("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- case 1 --><DREVresult Name=\"K\xC3\xB6ln\"/>"), true},
        {"a user's notes", text("Brackish well water: pretreatment with 3 mg/l antiscalant."), false},
        {"an empty file", text(""), false},
        {"another XML document", text("<?xml version=\"1.0\"?><notes><DREVresult/></notes>"), false},
        {"a result document cut short", text("<?xml version=\"1.0\"?><DREVresult Name=\"Plant\"><CaseHeader>"), false},
        {"a result document with text after it", text(std::string(kEarlierResultDocument) + "my notes"), false},
        {"a result document of a declared type", text("<!DOCTYPE DREVresult [<!ENTITY a \"b\">]><DREVresult/>"), false},
        {"binary bytes", text(std::string("\x00\x01<DREVresult\xFF", 14)), false},
        {"a link to a result document",
         [](const fs::path& f) {
             write(f.parent_path() / "kept.xml", kEarlierResultDocument);
             fs::create_symlink("kept.xml", f);
         },
         false},
        {"a folder", [](const fs::path& f) { fs::create_directories(f); }, false},
    };
    for (const Kept& c : cases) {
        for (const char* recorded : {"Case01", "Case01Overview"}) {
            const fs::path dir = folder() / "xml";
            fs::remove_all(dir);
            fs::create_directories(dir);
            const fs::path xml = dir / (std::string(recorded) + ".xml");
            c.make(xml);
            std::error_code error;
            const bool plain = fs::is_regular_file(fs::symlink_status(xml, error));
            const std::string before = plain ? contents(xml) : std::string();
            DeleteResultFiles((dir / recorded).string());
            EXPECT_EQ(!fs::exists(fs::symlink_status(xml, error)), c.deleted) << c.what << ", " << recorded;
            if (!c.deleted && plain) EXPECT_EQ(contents(xml), before) << c.what;
            if (c.what == std::string("a link to a result document"))
                EXPECT_EQ(contents(dir / "kept.xml"), kEarlierResultDocument);
        }
    }
}

// ------------------------------------------------------------------ names

TEST(ResultFileNames, CleaningReplacesTheFourteenCharacters) {
    EXPECT_EQ(CleanResultFileName("A&B=C/D\\E?F"), "A_B_C_D_E_F");
    EXPECT_EQ(CleanResultFileName("`~<>&@=+|\\/?,%"), "______________");
    EXPECT_EQ(CleanResultFileName("Plant: \"A\" *1* ."), "Plant: \"A\" *1* .") << "all others stay";
    EXPECT_EQ(CleanResultFileName(""), "");
}

// Names that would hide the reports (a leading dot) or carry control characters into them.
TEST(ResultFileNames, CleaningDropsLeadingDotsAndControlCharacters) {
    struct Case {
        std::string name, cleaned;
    };
    for (const Case& c : {Case{"../../Plant", "_.._Plant"}, Case{".hidden", "hidden"}, Case{"...", ""},
                          Case{"Plant\tA\nB\r", "PlantAB"}, Case{"\t.x", "x"}, Case{"A\x7f\x01" "B", "AB"},
                          Case{"N\xc2\x85" "E\xc2\xa0L", "NE\xc2\xa0L"}, Case{"Plant. 2.", "Plant. 2."},
                          Case{"K\xc3\xb6ln", "K\xc3\xb6ln"}})
        EXPECT_EQ(CleanResultFileName(c.name), c.cleaned) << c.name;
}

TEST(ResultFileNames, HtmlNameOfARecordedName) {
    EXPECT_EQ(GetResultsHtmlName("x.htm"), "x.htm");
    EXPECT_EQ(GetResultsHtmlName("C:/Old/Case01.HTM"), "C:/Old/Case01.HTM");
    EXPECT_EQ(GetResultsHtmlName("report"), "report.html");
    EXPECT_EQ(GetResultsHtmlName("a.html.bak"), "a.html.bak");
}

class ResultBaseNames : public CalculationRunTest {};

TEST_F(ResultBaseNames, FolderNameAndCaseNumber) {
    struct Case {
        std::string name;
        std::int32_t caseNumber;
        std::string expected;   // after the folder and "/"
    };
    const std::string sixty(60, 'x');
    const std::vector<Case> cases = {
        {"Plant A/B", 3, "Plant A_B03"},
        {sixty, 1, std::string(50, 'x') + "01"},
        {"  Inner  blanks  ", 7, "Inner  blanks07"},
        {"A&B=C/D\\E?F", 12, "A_B_C_D_E_F12"},
        {"", 1, "01"},
        {"Plant", 123, "Plant123"},
        // 50 characters, not 50 bytes: the cut never splits a character.
        {std::string(49, 'y') + "\xC3\xA9\xC3\xA9", 1, std::string(49, 'y') + "\xC3\xA9" + "01"},
    };
    for (const Case& c : cases) {
        auto p = std::make_shared<cDREVProject>();
        p->Proj_Name(c.name);
        p->Proj_Cases()->Add(std::make_shared<cDREVProjItem>());
        p->Proj_Cases()->Item(1)->ItemNum(c.caseNumber);
        EXPECT_EQ(ResultBaseName(p, 1), rules::state().ProjectDir + "/" + c.expected) << c.name;
    }
}

TEST_F(ResultBaseNames, TrailingSeparatorLeavesTheFolderForGood) {
    const std::string dir = projects().string();
    rules::state().ProjectDir = dir + "/";
    auto p = std::make_shared<cDREVProject>();
    p->Proj_Name("Plant");
    p->Proj_Cases()->Add(std::make_shared<cDREVProjItem>());
    p->Proj_Cases()->Item(1)->ItemNum(1);
    EXPECT_EQ(ResultBaseName(p, 1), dir + "/Plant01");
    EXPECT_EQ(rules::state().ProjectDir, dir);
}

TEST_F(ResultBaseNames, VersionTextFromTheConfiguration) {
    EXPECT_EQ(ReportVersionText(), storage::state().AppTitle + " ConfigDB 1");
}

// The version is the first CFGID_Version of a CFGID row in document order, as the path
// "/dataroot/CFGID/CFGID_Version" selects it: a later identification row does not count,
// a first row without a version gives way to a later one, and none at all is an error.
TEST_F(ResultBaseNames, VersionTextIsTheFirstRowsVersion) {
    const std::shared_ptr<xml::Document> shipped = storage::state().CfgDoc;
    auto appendRow = [](xml::Document& document, const char* version) {
        xml::Node row = document.root().appendElement("CFGID");
        if (version) row.appendTextElement("CFGID_Version", version);
    };
    auto removeVersions = [](xml::Document& document) {
        for (xml::Node version : document.selectNodes("/dataroot/CFGID/CFGID_Version")) version.remove();
    };
    struct Case {
        const char* what;
        std::function<void(xml::Document&)> change;
        std::string expected;   // empty: refused
    };
    const std::vector<Case> cases = {
        {"a later row", [&](xml::Document& d) { appendRow(d, "9"); }, storage::state().AppTitle + " ConfigDB 1"},
        {"a first row without version",
         [&](xml::Document& d) {
             removeVersions(d);
             appendRow(d, nullptr);
             appendRow(d, " 005 ");
             appendRow(d, "6");
         },
         storage::state().AppTitle + " ConfigDB 5"},
        {"no version", [&](xml::Document& d) { removeVersions(d); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto changed = std::make_shared<xml::Document>(shipped->clone());
        c.change(*changed);
        storage::state().CfgDoc = changed;
        if (c.expected.empty()) {
            EXPECT_THROW(ReportVersionText(), Error);
        } else {
            EXPECT_EQ(ReportVersionText(), c.expected);
        }
    }
    storage::state().CfgDoc = shipped;
}

}  // namespace
}  // namespace drev::rules::testing
