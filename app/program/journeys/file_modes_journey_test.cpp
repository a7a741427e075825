// The files the program writes follow the user's file-creation mask, so that colleagues
// can open them from a shared project folder: with a mask of 002, the reports, the
// project saved (and saved again over itself), the printout to PDF, a new KUDA workbook,
// the log file of a failed calculation and the projects of the converter are all
// readable and writable by the group (0664). Reports calculated again keep the permissions
// and links the engineer gave them.
#include <sys/stat.h>

#include <string>

#include "journey_steps.h"
#include "drev/test/legacy_fixture.h"
#include "drev/storage/project_schema_types.h"
#include "drev/storage/zip_file.h"

namespace drev::program::journeys {
namespace {

constexpr unsigned kSharedFolderMask = 002;
constexpr unsigned kExpectedMode = 0664;   // 0666 less the mask

unsigned modeOf(const fs::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) return 0;
    return status.st_mode & 0777;
}


}  // namespace

TEST(Journey, WrittenFilesFollowTheUsersFileCreationMask) {
    Home home;
    earlierStart(home);
    home.setUmask(kSharedFolderMask);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path project = home.projects() / "shared plant.drev";
    const fs::path pdf = home.projects() / "Brackish well water01.pdf";
    const fs::path workbook = home.projects() / "shared plant.xlsx";
    const fs::path converted = home.projects() / "converted";
    fs::create_directories(converted);
    const fs::path database = home.root() / "DREV5 projects.mdb";
    {
        const auto types = storage::ProjectFieldTypes::FromFile(programFolder() / "data" / storage::ZipFile::ProjectSchemaFile);
        converter::testing::LegacyTables tables(types);
        tables.columnName("tblDREVProject", "Project_Name", "Project_name");
        tables.add(xml::Document::parse(projectDocument(sample)), 1);
        test::Jet4Writer::write(database, tables.jetTables());
    }

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        runFromConfiguration(drev, form);
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(project);
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSave"});   // over itself, through a new file
        printResults(drev, pdf);
        // The browser has written the file; the print command ends once it has said so.
        drev.waitUntil([&] { return modeOf(pdf) == kExpectedMode; }, "the printout's permissions");

        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEconomicEval", "mnuKUDANew", "mnuKUDANewOne"});
        drev.fileDialog(workbook);
        drev.waitUntil([&] { return fs::exists(workbook); }, "the KUDA workbook");
        drev.settle();

        // A calculation that fails goes into the log file.
        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEntry"});
        form = entryForm(drev);
        enterImpossibleBackPressure(drev, form);
        failingRun(drev, form);

        // The engineer's own conversion, a program of the same session.
        ASSERT_EQ(convertFromCommandLine(database, converted), 0);
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    std::vector<fs::path> written = {detailedReport(home.projects(), "Brackish well water", 1),
                                     overviewReport(home.projects(), "Brackish well water", 1),
                                     project,
                                     pdf,
                                     workbook,
                                     home.logFile()};
    for (const auto& entry : fs::directory_iterator(converted)) written.push_back(entry.path());
    ASSERT_EQ(written.size(), 7u) << "one project converted";
    for (const fs::path& file : written) {
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        EXPECT_EQ(modeOf(file), kExpectedMode) << file << std::oct << ": mode 0" << modeOf(file);
    }
}

// The engineer keeps the detailed report of a case to themselves (0600) and the overview in
// a shared folder, linked from the project folder: calculated again, the reports are
// replaced as project files are. The detailed report keeps its permissions, the link
// stays a link, and the shared file gets the new overview.
TEST(Journey, ReportsCalculatedAgainKeepTheirPermissionsAndLinks) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path detailed = detailedReport(home.projects(), "Brackish well water", 1);
    const fs::path overview = overviewReport(home.projects(), "Brackish well water", 1);
    const fs::path shared = home.root() / "shared" / overview.filename();
    constexpr unsigned kPrivateMode = 0600;
    std::string firstDetailed, firstOverview;

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        runFromConfiguration(drev, form);
        firstDetailed = contentOf(detailed);
        firstOverview = contentOf(overview);
        ASSERT_FALSE(firstDetailed.empty());
        ASSERT_FALSE(firstOverview.empty());
        fs::permissions(detailed, fs::perms::owner_read | fs::perms::owner_write);
        fs::create_directories(shared.parent_path());
        fs::rename(overview, shared);
        fs::create_symlink(shared, overview);

        drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEntry"});
        form = entryForm(drev);
        runFromConfiguration(drev, form);
        // Each run marks its reports as its own: a report of the second run differs.
        drev.waitUntil([&] { return contentOf(detailed) != firstDetailed && contentOf(shared) != firstOverview; },
                       "both reports of the second run");
        exitProgram(drev, "No");
    });
    EXPECT_EQ(modeOf(detailed), kPrivateMode) << std::oct << "mode 0" << modeOf(detailed);
    EXPECT_TRUE(fs::is_symlink(overview));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(shared)));
}

}  // namespace drev::program::journeys
