// Every project that the converter writes opens in the program: a database of the previous
// version whose design dates lie beyond any date (the converter leaves them empty) is
// converted (the welcome window starts the converter; the engineer converts from it), each
// converted project is opened, saved under a name of its own and opened again, without a
// message; the saved project carries the date of its save.
#include <algorithm>
#include <cmath>

#include "drev/base/ole_date.h"
#include "drev/base/xml.h"
#include "journey_steps.h"

namespace drev::program::journeys {

TEST(Journey, ConvertedProjectsWithDatesBeyondAnyDateOpenAndSave) {
    Home home;
    earlierStart(home);
    home.writeSetting("Main", "Show Welcome", "True");
    const fs::path database = fs::path(DREV_SOURCE_DIR) / "app" / "storage" / "tests" / "fixtures" / "date_overflow.mdb";
    const fs::path converted = home.projects() / "converted";
    fs::create_directories(converted);
    std::vector<fs::path> saved;
    const double before = std::floor(oleDateNow() * 86400) / 86400;

    home.start({}, [&](Driver& drev) {
        Widget welcome = drev.modal(kWelcome);
        startConverterFromWelcome(drev, welcome, home);
        // (The converter's own exit code counts a project it left out: only the files count.)
        convertFromCommandLine(database, converted);
        std::vector<fs::path> projects;
        for (const auto& entry : fs::directory_iterator(converted)) projects.push_back(entry.path());
        std::sort(projects.begin(), projects.end());
        ASSERT_EQ(projects.size(), 4u) << "projects converted";

        drev.click(drev.button(welcome, "Create a New Project"));
        Widget form = entryForm(drev);
        for (const fs::path& project : projects) {
            EXPECT_EQ(openAsked(drev, form, project), "") << project;
            form = entryForm(drev);
            saved.push_back(home.projects() / (project.stem().string() + " saved.drev"));
            drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
            drev.fileDialog(saved.back());
        }
        for (const fs::path& project : saved) {
            EXPECT_EQ(openAsked(drev, form, project), "") << project;
            form = entryForm(drev);
        }
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    for (const fs::path& project : saved) {
        const xml::Document document = xml::Document::parse(projectDocument(project));
        for (const xml::Node& date : document.selectNodes("//tblDREVCases/Design_Date")) {
            EXPECT_GE(oleDateFromIso(date.text()), before) << project << ": the date of the save, " << date.text();
        }
    }
}

}  // namespace drev::program::journeys
