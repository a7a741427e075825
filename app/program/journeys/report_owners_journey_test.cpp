// A project's reports stay its own wherever its folder goes, and a run writes only its
// own: links under a report's name, a project folder moved, renamed or copied whole, a case
// renumbered by a removal, a design calculated and left unsaved, a run that ended between
// its two reports, a project opened from the command line, and the report a client gets.
#include <fstream>
#include <map>
#include <regex>

#include "drev/base/xml.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/main_window/startup.h"
#include "drev/storage/zip_file.h"
#include "drev/test/left_temporaries.h"
#include "drev/test/replaced_files.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

constexpr const char* kOwnersProject = "Brackish well water";
constexpr const char* kNoResults = "Results are not available. ";
constexpr const char* kOtherDesign =
    "Results are not available. The reports on disk were calculated from another design of this case; "
    "calculating the case again makes its reports.";

// The identity in a report's head: "case=N; calculation=C; project=REF".
std::string identityOf(const fs::path& report) {
    std::smatch found;
    const std::string bytes = contentOf(report);
    static const std::regex meta(R"re(<meta name="drev-report" content="([^"]*)")re");
    return std::regex_search(bytes, found, meta) ? found[1].str() : std::string();
}
std::string calculationOf(const fs::path& report) {
    std::smatch found;
    const std::string identity = identityOf(report);
    static const std::regex calculation("calculation=([^;]*);");
    return std::regex_search(identity, found, calculation) ? found[1].str() : std::string();
}

// The names of a folder's entries, sorted.
std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> projectAndReports(const std::string& project, const std::string& base) {
    std::vector<std::string> names = {project, base + ".html", base + "Overview.html"};
    std::sort(names.begin(), names.end());
    return names;
}

// Options > Results of the main window, once the entry form is closed with Esc: the
// message it gives, or "" when it shows the reports (their files into `shown`).
std::string results(Driver& drev, std::pair<fs::path, fs::path>* shown = nullptr) {
    drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionResults"});
    try {
        const auto reports = drev.waitForReports();
        if (shown) *shown = reports;
        return {};
    } catch (const JourneyFailure&) {
        // A message came instead of the reports.
        return answerMessage(drev, "OK");
    }
}

// The entry form closed with its File > Exit, which asks nothing (a calculated project stays
// changed).
void closeForm(Driver& drev, const Widget& form) { drev.menu(form, {"mnuFile", "mnuExit"}); }

}  // namespace

// Links under the names of the sample's reports: one to a note of the user's that is no
// report, one to a file that does not exist. The run leaves both links and the note as they
// are, creates nothing through the link, and takes free names; its next run keeps them.
TEST(Journey, ALinkUnderAReportsNameLeadsTheRunNowhereButItsOwnReport) {
    Home home;
    earlierStart(home);
    const fs::path elsewhere = home.root() / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "notes.txt") << "my notes";
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    fs::create_symlink("../elsewhere/notes.txt", detailedReport(home.projects(), kOwnersProject, 1));
    fs::create_symlink("../elsewhere/cron_job", overviewReport(home.projects(), kOwnersProject, 1));

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        const auto reports = runFromConfiguration(drev, form);
        EXPECT_EQ(reports.first, home.projects() / (std::string(kOwnersProject) + "01_02.html"));
        EXPECT_EQ(reports.second, home.projects() / (std::string(kOwnersProject) + "01_02Overview.html"));
        EXPECT_EQ(runFromConfiguration(drev, reopenEntryForm(drev)), reports) << "the next run keeps its names";
        exitProgram(drev, "No");
    });
    EXPECT_EQ(contentOf(elsewhere / "notes.txt"), "my notes");
    EXPECT_EQ(entriesOf(elsewhere), std::vector<std::string>{"notes.txt"});
    EXPECT_TRUE(fs::is_symlink(detailedReport(home.projects(), kOwnersProject, 1)));
    EXPECT_TRUE(fs::is_symlink(overviewReport(home.projects(), kOwnersProject, 1)));
}

// The reports of T/P.drev lie in T/other (the project was calculated there and then saved as
// T/P.drev) and are reached through links under their names beside the project file, and a
// run writes through the links: each report names T/P.drev as seen from T/other, where it
// lies. A copy T/other/P.drev of the project does not take them: Results shows it none, and
// its run takes free names beside them. T/P.drev's Results shows them.
TEST(Journey, AReportWrittenThroughALinkNamesItsProjectFromWhereItLies) {
    Home home;
    earlierStart(home);
    const fs::path t = home.projects() / "T", other = t / "other";
    fs::create_directories(other);
    const fs::path project = t / "P.drev", copy = other / "P.drev", first = other / "first.drev";
    fs::rename(copySample("brackish_one_pass.drev", other), first);
    const auto reportsIn = [](const fs::path& folder) {
        return std::make_pair(detailedReport(folder, kOwnersProject, 1), overviewReport(folder, kOwnersProject, 1));
    };
    const auto kept = reportsIn(other), linked = reportsIn(t);
    home.start({first.string()}, [&](Driver& drev) {
        EXPECT_EQ(runFromConfiguration(drev, entryForm(drev)), kept);
        saveAs(drev, drev.mainWindow(), project);
        fs::remove(first);

        // The engineer links the reports beside the project file and opens it from there.
        fs::create_symlink(fs::path("other") / kept.first.filename(), linked.first);
        fs::create_symlink(fs::path("other") / kept.second.filename(), linked.second);
        EXPECT_EQ(runFromConfiguration(drev, openProject(drev, drev.mainWindow(), project)), linked);
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
        EXPECT_TRUE(fs::is_symlink(linked.first) && fs::is_symlink(linked.second));
        for (const fs::path& report : {kept.first, kept.second})
            EXPECT_EQ(identityOf(report).find("project=P.drev"), std::string::npos)
                << "T/P.drev seen from T/other: " << identityOf(report);
        const std::string written = contentOf(kept.first);

        // A copy of the project file in T/other, opened there.
        fs::copy_file(project, copy);
        closeForm(drev, openProject(drev, drev.mainWindow(), copy));
        const std::string said = results(drev);
        EXPECT_EQ(said.rfind(kNoResults, 0), 0u) << said;
        EXPECT_TRUE(drev.reportWindowFiles().empty());
        const auto copys = runFromConfiguration(drev, reopenEntryForm(drev));
        EXPECT_EQ(copys.first, other / (std::string(kOwnersProject) + "01_02.html"));
        EXPECT_EQ(contentOf(kept.first), written) << "T/P.drev's report";
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});

        closeForm(drev, openProject(drev, drev.mainWindow(), project));
        std::pair<fs::path, fs::path> shown;
        EXPECT_EQ(results(drev, &shown), "");
        EXPECT_TRUE(fs::equivalent(shown.first, kept.first)) << shown.first;
        exitProgram(drev, "No");
    });
}

// Files of the engineer's own under the names of an earlier version's result document
// beside the reports (notes in plain text, measurements in an XML document of their own):
// the case's run writes its reports beside them and leaves them.
TEST(Journey, ARunLeavesTheUsersFilesUnderTheNamesOfAnEarlierResultDocument) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const std::string base = (home.projects() / kOwnersProject).string() + "01";
    const std::string notes = "Well 7: pretreatment with 3 mg/l antiscalant, cartridge filters 5 um.\n";
    const std::string measured =
        "<?xml version=\"1.0\"?>\n<measurements well=\"7\"><conductivity unit=\"uS/cm\">2450</conductivity>"
        "</measurements>\n";
    std::ofstream(base + ".xml") << notes;
    std::ofstream(base + "Overview.xml") << measured;
    home.start({sample.string()}, [&](Driver& drev) {
        EXPECT_EQ(runFromConfiguration(drev, entryForm(drev)).first, fs::path(base + ".html"));
        exitProgram(drev, "No");
    });
    EXPECT_EQ(contentOf(base + ".xml"), notes);
    EXPECT_EQ(contentOf(base + "Overview.xml"), measured);
}

// The project folder "Plant" of User Data holds P.drev, calculated and saved. Renamed to
// "Plant 2024" (User Data pointed there), and later copied to a removable disk, the project
// shows its reports at Results and its runs replace them under their own names.
TEST(Journey, AProjectFolderMovedOrCopiedWholeKeepsItsReports) {
    Home home;
    earlierStart(home);
    const fs::path plant = home.projects() / "Plant";
    fs::create_directories(plant);
    home.writeSetting("Main", "ProjectFileDirectory", plant.string());
    const fs::path project = plant / "P.drev";
    fs::rename(copySample("brackish_one_pass.drev", plant), project);
    home.start({project.string()}, [&](Driver& drev) {
        runFromConfiguration(drev, entryForm(drev));
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
        exitProgram(drev, "No");
    });
    const std::vector<std::string> own = projectAndReports("P.drev", std::string(kOwnersProject) + "01");
    ASSERT_EQ(entriesOf(plant), own);

    const fs::path renamed = home.projects() / "Plant 2024";
    fs::rename(plant, renamed);
    const fs::path usb = home.root() / "media" / "USB STICK" / "Kläranlage Ü";
    for (const fs::path& folder : {renamed, usb}) {
        if (folder == usb) {
            fs::create_directories(usb.parent_path());
            fs::copy(renamed, usb, fs::copy_options::recursive);
        }
        // User Data pointed at the folder, the project opened there (by a double-click).
        home.writeSetting("Main", "ProjectFileDirectory", folder.string());
        const std::string before = calculationOf(detailedReport(folder, kOwnersProject, 1));
        const std::string renamedBefore = contentOf(detailedReport(renamed, kOwnersProject, 1));
        home.start({(folder / "P.drev").string()}, [&](Driver& drev) {
            closeForm(drev, entryForm(drev));
            std::pair<fs::path, fs::path> shown;
            EXPECT_EQ(results(drev, &shown), "") << folder;
            EXPECT_EQ(shown, std::make_pair(detailedReport(folder, kOwnersProject, 1), overviewReport(folder, kOwnersProject, 1)));
            EXPECT_EQ(runFromConfiguration(drev, reopenEntryForm(drev)), shown) << "the run takes the reports' own names";
            drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
            exitProgram(drev, "No");
        });
        EXPECT_EQ(entriesOf(folder), own) << folder;
        EXPECT_NE(calculationOf(detailedReport(folder, kOwnersProject, 1)), before) << "replaced by the run";
        if (folder == usb) EXPECT_EQ(contentOf(detailedReport(renamed, kOwnersProject, 1)), renamedBefore) << "the original's";
    }
}

// Two cases calculated and saved; case 1 removed and the project saved: the case that was
// case 2 shows its reports, and its next run writes them under its new number.
TEST(Journey, ACaseRenumberedByARemovalKeepsItsReports) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.click(drev.child(form, rules::form::entry_window::AddCaseButton));
        EXPECT_EQ(answerMessage(drev, "Yes"), "Carry over all water data?");
        drev.showTab(form, "Configuration");
        drev.type(drev.child(form, rules::form::configuration_tab::Recovery), "70");
        drev.click(drev.child(form, rules::form::configuration_tab::PassList));
        drev.menu(form, {"mnuCal", "mnuCalRun"});
        const auto second = drev.waitForReports();
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuPCase_0"});
        runFromConfiguration(drev, reopenEntryForm(drev));
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});

        form = reopenEntryForm(drev);
        drev.choose(drev.child(form, rules::form::entry_window::CaseList), "1");
        drev.click(drev.child(form, rules::form::entry_window::RemoveCaseButton));
        EXPECT_EQ(answerMessage(drev, "Yes"), "Are you sure you want to delete case #1?");
        drev.menu(form, {"mnuFile", "mnuFileSave"});
        closeForm(drev, form);
        std::pair<fs::path, fs::path> shown;
        EXPECT_EQ(results(drev, &shown), "");
        EXPECT_EQ(shown, second) << "the reports of the case that was case 2";
        EXPECT_NEAR(readReport(shown.first).numberAfter("Pass recovery"), 70.0, 0.006);

        EXPECT_EQ(runFromConfiguration(drev, reopenEntryForm(drev)),
                  std::make_pair(detailedReport(home.projects(), kOwnersProject, 1), overviewReport(home.projects(), kOwnersProject, 1)));
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
        exitProgram(drev, "No");
    });
    EXPECT_EQ(entriesOf(home.projects()), projectAndReports("brackish_one_pass.drev", std::string(kOwnersProject) + "01"))
        << "no report of the removed case or of the old number is left";
}

// A.drev calculated and saved at 75 %; 70 % calculated and the program left without saving.
// A opened again holds 75 %: Results says why it shows no reports, Print Results prints
// none, and a run makes the case's reports again.
TEST(Journey, ResultsShowOnlyTheDesignTheProjectFileHolds) {
    Home home;
    earlierStart(home);
    const fs::path a = home.projects() / "A.drev";
    fs::rename(copySample("brackish_one_pass.drev", home.projects()), a);
    home.start({a.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        runFromConfiguration(drev, form);
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
        form = reopenEntryForm(drev);
        drev.showTab(form, "Configuration");
        drev.type(drev.child(form, rules::form::configuration_tab::Recovery), "70");
        drev.click(drev.child(form, rules::form::configuration_tab::PassList));
        drev.menu(form, {"mnuCal", "mnuCalRun"});
        drev.waitForReports();
        exitProgram(drev, "No");
    });
    const fs::path detailed = detailedReport(home.projects(), kOwnersProject, 1);
    ASSERT_NEAR(readReport(detailed).numberAfter("Pass recovery"), 70.0, 0.006);

    const fs::path pdf = home.projects() / "A.pdf";
    home.start({a.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        // Looking at the case changes nothing of it.
        for (const char* tab : {"Feed", "Scaling", "Configuration", "Project Info"}) drev.showTab(form, tab);
        closeForm(drev, form);
        EXPECT_EQ(results(drev), kOtherDesign);
        EXPECT_TRUE(drev.reportWindowFiles().empty());
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFilePrint"});
        EXPECT_EQ(answerMessage(drev, "OK"), "There is no report to print: open the results of a calculated case first.");

        const auto reports = runFromConfiguration(drev, reopenEntryForm(drev));
        EXPECT_NEAR(readReport(reports.first).numberAfter("Pass recovery"), 75.0, 0.006);
        closeForm(drev, reopenEntryForm(drev));
        EXPECT_EQ(results(drev), "");
        exitProgram(drev, "No");
    });
    EXPECT_FALSE(fs::exists(pdf));
}

namespace {

// A project folder as an earlier version left it, made from one that this version
// calculated in `from`: copied to `to`, its reports without an identity (written before
// reports carried one) or naming the project file by its absolute path (the previous
// version), and its cases without a calculation mark, recording their reports where they
// lie now, by their full path.
enum class EarlierReports { WithoutIdentity, AbsolutePath };
fs::path earlierVersionFolder(const fs::path& from, const fs::path& to, EarlierReports kind) {
    fs::copy(from, to, fs::copy_options::recursive);
    const fs::path project = to / "P.drev";
    static const std::regex meta(R"re(<meta name="drev-report" content="[^"]*"/>)re");
    const std::string absolute = fs::weakly_canonical(fs::absolute(project)).string();
    for (const auto& entry : fs::directory_iterator(to)) {
        if (entry.path().extension() != ".html") continue;
        std::string page = contentOf(entry.path());
        const std::string identity = identityOf(entry.path());
        const std::size_t at = page.find(identity);
        EXPECT_FALSE(identity.empty()) << entry.path();
        if (identity.empty() || at == std::string::npos) continue;
        if (kind == EarlierReports::WithoutIdentity) page = std::regex_replace(page, meta, "");
        else page.replace(at, identity.size(), identity.substr(0, identity.find("project=") + 8) + absolute);
        std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << page;
    }
    const storage::ZipFile archive(rules::main_window::FindDataFolder(programFolder()));
    xml::Document document;
    archive.LoadProject(document, project);
    for (xml::Node item : document.selectNodes("/dataroot/tblDREVProject/tblDREVCases")) {
        if (xml::Node mark = item.selectSingleNode("Rsults_Calc")) mark.remove();
        xml::Node results = item.selectSingleNode("Rsults_File");
        results.setText((to / fs::path(results.text()).filename()).string());
    }
    archive.SaveProject(document, project);
    return project;
}

// What the file records of its cases' calculations (Rsults_Calc of each case, "" without).
std::vector<std::string> calculationMarks(const fs::path& project) {
    std::vector<std::string> marks;
    const xml::Document document = xml::Document::parse(projectDocument(project));
    for (const xml::Node& item : document.selectNodes("/dataroot/tblDREVProject/tblDREVCases")) {
        const xml::Node mark = item.selectSingleNode("Rsults_Calc");
        marks.push_back(mark ? mark.text() : std::string());
    }
    return marks;
}

}  // namespace

// Projects of earlier versions, two cases calculated at 75 %: reports without an identity,
// and reports naming the project file by its absolute path. Case 1 changed to 70 % shows
// no report of 75 % as its own, at Results, Print Results and the File menu's case, also
// once saved and opened again; case 2, unchanged, keeps showing its reports. A run of case
// 1 shows its reports again.
TEST(Journey, AChangedDesignShowsNoReportOfAnEarlierVersionAsItsOwn) {
    Home home;
    earlierStart(home);
    const fs::path made = home.root() / "made";
    fs::create_directories(made);
    fs::rename(copySample("brackish_one_pass.drev", made), made / "P.drev");
    home.writeSetting("Main", "ProjectFileDirectory", made.string());
    home.start({(made / "P.drev").string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.click(drev.child(form, rules::form::entry_window::AddCaseButton));
        EXPECT_EQ(answerMessage(drev, "Yes"), "Carry over all water data?");
        runFromConfiguration(drev, form);
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuPCase_0"});
        runFromConfiguration(drev, reopenEntryForm(drev));
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
        exitProgram(drev, "No");
    });
    home.writeSetting("Main", "ProjectFileDirectory", home.projects().string());
    const std::vector<fs::path> projects = {
        earlierVersionFolder(made, home.projects() / "Plant 2019", EarlierReports::WithoutIdentity),
        earlierVersionFolder(made, home.projects() / "Plant 2023", EarlierReports::AbsolutePath)};
    const auto reportsOf = [](const fs::path& project, int caseNumber) {
        return std::make_pair(detailedReport(project.parent_path(), kOwnersProject, caseNumber),
                              overviewReport(project.parent_path(), kOwnersProject, caseNumber));
    };
    constexpr const char* kChangedSince =
        "Results are not available. The reports on disk were calculated before the design of this case was changed; "
        "calculating the case again makes its reports.";

    // Case 1 changed and the project saved; the first from the command line, the second by
    // File > Open.
    home.start({projects[0].string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        for (const fs::path& project : projects) {
            if (project != projects[0]) form = openProject(drev, drev.mainWindow(), project);
            closeForm(drev, form);
            std::pair<fs::path, fs::path> shown;
            EXPECT_EQ(results(drev, &shown), "") << project << ": a case of an earlier version shows its reports";
            EXPECT_EQ(shown, reportsOf(project, 1));
            form = reopenEntryForm(drev);
            for (const char* tab : {"Feed", "Scaling", "Project Info"}) drev.showTab(form, tab);
            drev.showTab(form, "Configuration");
            drev.type(drev.child(form, rules::form::configuration_tab::Recovery), "70");
            drev.click(drev.child(form, rules::form::configuration_tab::PassList));
            closeForm(drev, form);
            EXPECT_EQ(results(drev), kChangedSince) << project;
            EXPECT_TRUE(drev.reportWindowFiles().empty()) << project;
            drev.menu(drev.mainWindow(), {"mnuFile", "mnuFilePrint"});
            EXPECT_EQ(answerMessage(drev, "OK"), "There is no report to print: open the results of a calculated case first.");
            drev.menu(drev.mainWindow(), {"mnuFile", "mnuPCase_1"});
            EXPECT_EQ(drev.waitForReports(), reportsOf(project, 2)) << project << ": case 2 is unchanged";
            drev.menu(drev.mainWindow(), {"mnuFile", "mnuPCase_0"});
            EXPECT_TRUE(drev.reportWindowFiles().empty()) << project << ": the File menu's case 1";
            drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
        }
        exitProgram(drev, "No");
    });
    for (const fs::path& project : projects) {
        EXPECT_EQ(calculationMarks(project), (std::vector<std::string>{"design changed", ""})) << project;
        EXPECT_NEAR(readReport(reportsOf(project, 1).first).numberAfter("Pass recovery"), 75.0, 0.006) << project;
    }

    // Opened again: case 1 still shows none of them, case 2 its own; a run of case 1 shows
    // its reports again.
    home.start({projects[0].string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        for (const fs::path& project : projects) {
            if (project != projects[0]) form = openProject(drev, drev.mainWindow(), project);
            closeForm(drev, form);
            EXPECT_EQ(results(drev), kChangedSince) << project;
            drev.menu(drev.mainWindow(), {"mnuFile", "mnuPCase_1"});
            EXPECT_EQ(drev.waitForReports(), reportsOf(project, 2)) << project;
            drev.menu(drev.mainWindow(), {"mnuFile", "mnuPCase_0"});
            EXPECT_TRUE(drev.reportWindowFiles().empty()) << project;
            const auto reports = runFromConfiguration(drev, reopenEntryForm(drev));
            EXPECT_NEAR(readReport(reports.first).numberAfter("Pass recovery"), 70.0, 0.006) << project;
            closeForm(drev, reopenEntryForm(drev));
            std::pair<fs::path, fs::path> shown;
            EXPECT_EQ(results(drev, &shown), "") << project;
            EXPECT_EQ(shown, reports) << project;
        }
        exitProgram(drev, "No");
    });
}

// Another unit set re-expresses the case, which stays the design its reports show: Results
// shows them as before (the flow and temperature fields written in the new units took the
// case's calculation away).
TEST(Journey, AnotherUnitSetKeepsTheCasesReports) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    home.start({sample.string()}, [&](Driver& drev) {
        const auto reports = runFromConfiguration(drev, entryForm(drev));
        const Widget form = reopenEntryForm(drev);
        drev.choose(drev.child(form, rules::form::project_info_tab::UnitSet), "Flow: m3/h, Pressure: bar");
        closeForm(drev, form);
        std::pair<fs::path, fs::path> shown;
        EXPECT_EQ(results(drev, &shown), "");
        EXPECT_EQ(shown, reports);
        exitProgram(drev, "No");
    });
}

// A run that ended between its two reports (here the overview put back from a copy, as a
// run killed there leaves it): the pair is no pair until the next run puts it in step.
TEST(Journey, ReportsOfTwoCalculationsAreNoPairUntilTheNextRun) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path overview = overviewReport(home.projects(), kOwnersProject, 1);
    home.start({sample.string()}, [&](Driver& drev) {
        runFromConfiguration(drev, entryForm(drev));
        const std::string earlierOverview = contentOf(overview);
        runFromConfiguration(drev, reopenEntryForm(drev));
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
        std::ofstream(overview, std::ios::binary | std::ios::trunc) << earlierOverview;

        closeForm(drev, reopenEntryForm(drev));
        const std::string said = results(drev);
        EXPECT_EQ(said.rfind(kNoResults, 0), 0u) << said;
        EXPECT_NE(said.find("different calculations"), std::string::npos) << said;
        EXPECT_TRUE(drev.reportWindowFiles().empty());

        runFromConfiguration(drev, reopenEntryForm(drev));
        EXPECT_EQ(calculationOf(detailedReport(home.projects(), kOwnersProject, 1)), calculationOf(overview));
        closeForm(drev, reopenEntryForm(drev));
        EXPECT_EQ(results(drev), "");
        exitProgram(drev, "No");
    });
}

// `drev Documents/A/P.drev`: every run writes beside the file, as after File > Open, before
// Save and after it, under the same names; nothing goes into the project folder of the
// settings. No report tells of a folder above its own.
TEST(Journey, AProjectFromTheCommandLineLeavesNoReportsBehindAndTellsNoFolders) {
    Home home;
    earlierStart(home);
    const fs::path folderA = home.projects() / "A";
    fs::create_directories(folderA);
    const fs::path project = folderA / "P.drev";
    fs::rename(copySample("brackish_one_pass.drev", folderA), project);
    home.start({project.string()}, [&](Driver& drev) {
        const auto first = runFromConfiguration(drev, entryForm(drev));
        EXPECT_EQ(first.first.parent_path(), folderA);
        EXPECT_NE(identityOf(first.first).find("project=P.drev"), std::string::npos) << identityOf(first.first);
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
        const auto second = runFromConfiguration(drev, reopenEntryForm(drev));
        EXPECT_EQ(second, first);
        EXPECT_NE(identityOf(second.first).find("project=P.drev"), std::string::npos) << identityOf(second.first);
        exitProgram(drev, "Yes");
    });
    EXPECT_EQ(entriesOf(home.projects()), std::vector<std::string>{"A"}) << "nothing in the settings' folder";
    EXPECT_EQ(entriesOf(folderA), projectAndReports("P.drev", std::string(kOwnersProject) + "01"));
    for (const fs::path& report : {detailedReport(folderA, kOwnersProject, 1), overviewReport(folderA, kOwnersProject, 1)}) {
        const std::string bytes = contentOf(report);
        EXPECT_EQ(bytes.find(home.root().string()), std::string::npos) << report;
        EXPECT_EQ(bytes.find(home.projects().filename().string() + "/"), std::string::npos) << report;
    }
}

// Another project of the same name has filled the names up to "_99" beside its reports
// (Other.drev's run, its report copied as a colleague keeps versions), and a run killed
// under the next free name left the temporary of its report: the sample's run takes
// "_100", and that leftover goes; the user's file of a name alike stays.
TEST(Journey, ARunFindsAFreeNamePastTheNinetyNinthAndTidiesWhatAKilledRunLeftThere) {
    Home home;
    earlierStart(home);
    const fs::path other = home.projects() / "Other.drev";
    fs::rename(copySample("brackish_one_pass.drev", home.projects()), other);
    home.start({other.string()}, [&](Driver& drev) {
        runFromConfiguration(drev, entryForm(drev));
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
        exitProgram(drev, "No");
    });
    const std::string base = (home.projects() / kOwnersProject).string() + "01";
    for (int k = 2; k <= 99; ++k) {
        const std::string name = base + "_" + (k < 10 ? "0" : "") + std::to_string(k);
        fs::copy_file(base + ".html", name + ".html");
        fs::copy_file(base + "Overview.html", name + "Overview.html");
    }
    const fs::path killed = drev::test::leaveTemporary(base + "_100.html", drev::test::endedProcess(), "half a report");
    std::ofstream(base + "_100.html.123456.part") << "my own half of a report";
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    home.start({sample.string()}, [&](Driver& drev) {
        EXPECT_EQ(runFromConfiguration(drev, entryForm(drev)),
                  std::make_pair(fs::path(base + "_100.html"), fs::path(base + "_100Overview.html")));
        exitProgram(drev, "No");
    });
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_EQ(drev::test::fileBytes(base + "_100.html.123456.part"), "my own half of a report");
    EXPECT_EQ(entriesOf(home.projects()).size(), 2u + 2 * 99 + 2 + 1)
        << "both projects, the other's 99 pairs, the new pair, the user's file";
}

// Documents/Plant/P.drev calculated and saved; the folder copied to "Plant copy", and the
// program started from Documents on "Plant copy/P.drev", a relative name, then from the
// user's home on a link to the copy's folder: each time the project is at home in its
// folder, as after File > Open. The status line names the project, Results shows the copy's
// reports, beside its file, and a run writes them there; the original folder and the
// settings' project folder stay as they were. (Results showed two blank windows of an
// address without its folder, and a run wrote the reports into the settings' project
// folder, away from the project.)
TEST(Journey, AProjectNamedOnTheCommandLineIsAtHomeInItsFolder) {
    Home home;
    earlierStart(home);
    const fs::path documents = home.root() / "Documents";
    const fs::path plant = documents / "Plant", copy = documents / "Plant copy", link = documents / "Plant link";
    fs::rename(copySample("brackish_one_pass.drev", plant), plant / "P.drev");
    fs::create_directories(home.projects());
    home.start({}, [&](Driver& drev) {
        runFromConfiguration(drev, openProject(drev, entryForm(drev), plant / "P.drev"));
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
        exitProgram(drev, "No");
    });
    fs::copy(plant, copy, fs::copy_options::recursive);
    fs::create_directory_symlink("Plant copy", link);
    std::map<std::string, std::string> original;
    for (const std::string& name : entriesOf(plant)) original[name] = contentOf(plant / name);
    ASSERT_EQ(original.size(), 3u);
    const std::vector<std::string> settingsFolder = entriesOf(home.projects());
    const std::pair<fs::path, fs::path> copys{detailedReport(copy, kOwnersProject, 1), overviewReport(copy, kOwnersProject, 1)};

    const struct {
        fs::path startedIn;
        std::string name;
    } starts[] = {{documents, "Plant copy/P.drev"}, {home.home(), "../Documents/Plant link/P.drev"}};
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        fs::create_directories(start.startedIn);
        home.setWorkingFolder(start.startedIn);
        const std::string before = calculationOf(copys.first);
        home.start({start.name}, [&](Driver& drev) {
            Widget form = entryForm(drev);
            EXPECT_EQ(drev.text(drev.child(drev.mainWindow(), "Status")), kOwnersProject);
            closeForm(drev, form);
            std::pair<fs::path, fs::path> shown;
            EXPECT_EQ(results(drev, &shown), "") << "the copy's reports, beside its file";
            EXPECT_TRUE(fs::equivalent(shown.first, copys.first) && fs::equivalent(shown.second, copys.second))
                << shown.first << " " << shown.second;
            const auto written = runFromConfiguration(drev, reopenEntryForm(drev));
            EXPECT_TRUE(fs::equivalent(written.first, copys.first) && fs::equivalent(written.second, copys.second))
                << written.first << " " << written.second;
            drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});
            exitProgram(drev, "No");
        });
        EXPECT_NE(calculationOf(copys.first), before) << "written by the run";
        EXPECT_EQ(identityOf(copys.first).find("project=P.drev"), identityOf(copys.first).size() - 14)
            << identityOf(copys.first);
        EXPECT_EQ(entriesOf(copy), projectAndReports("P.drev", std::string(kOwnersProject) + "01"));
        for (const auto& [name, bytes] : original) EXPECT_EQ(contentOf(plant / name), bytes) << name;
        EXPECT_EQ(entriesOf(home.projects()), settingsFolder) << "nothing in the settings' project folder";
    }
}

}  // namespace drev::program::journeys
