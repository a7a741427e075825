// The converter of the previous version's projects: the welcome window's button starts
// LegacyImport, the program beside DREV; the engineer converts a legacy project database
// with it, opens the converted project from the welcome window and calculates it.
#include <QApplication>

#include <fstream>

#include "drev/storage/project_schema_types.h"
#include "drev/storage/zip_file.h"
#include "drev/test/legacy_fixture.h"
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

}  // namespace drev::program::journeys
