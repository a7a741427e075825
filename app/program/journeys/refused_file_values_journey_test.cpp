// Values of a project file that the program cannot take as they are, told in words the
// engineer can act on: a count of pressure vessels below one, named once as the project
// opens (it opened without a word, showed -4 vessels and -24 elements, and hid the
// calculate commands without a reason); values the entry form cannot show, named as the
// project is refused whole, also when the command line names it; and a project name too
// long for a file name, told with the limit when Save As proposes it (the dialog kept its
// Save button disabled without a word). The reproducers of fixtures/README.md.
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

TEST(Journey, AVesselCountBelowOneIsNamedOnceAtOpenAndTheTypedCountCalculates) {
    Home home;
    earlierStart(home);
    const fs::path project = home.projects() / "numpv_neg.drev";
    fs::copy_file(journeyFixture("numpv_neg.drev"), project);
    const fs::path saved = home.projects() / "four vessels.drev";

    home.start({project.string()}, [&](Driver& drev) {
        EXPECT_EQ(answerMessage(drev, "OK"),
                  "Case 1, pass 1, stage 1: the file gives -4 pressure vessels; a stage needs at least one pressure "
                  "vessel. Type a number of 1 or more on the Configuration tab before the case is calculated.");
        // Once: the entry form is the window on top, no second message over it.
        const Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        const Widget vessels = drev.child(form, rules::form::configuration_tab::Vessels);
        EXPECT_EQ(drev.text(vessels), "-4") << "the count as the file gives it";
        drev.enter(vessels, "4");
        drev.settle();
        EXPECT_EQ(drev.text(drev.child(form, rules::form::configuration_tab::StageElements)), "24");
        saveAs(drev, form, saved);
        drev.settle();
        // The tab shown again offers the calculation, as for any case made ready to run.
        drev.showTab(form, "Project Info");
        const auto [detailed, overview] = runFromConfiguration(drev, form);
        EXPECT_TRUE(fs::is_regular_file(detailed)) << detailed;
        EXPECT_TRUE(fs::is_regular_file(overview)) << overview;
        exitProgram(drev, "No");
    });
    EXPECT_TRUE(fs::is_regular_file(detailedReport(home.projects(), "Brackish well water", 1)));
    const std::vector<std::string> changed = changedBesideTheDate(project, saved);
    EXPECT_EQ(changed, std::vector<std::string>{"/tblDREVProject[1]/tblDREVCases[1]/tblDREVSysPasses[1]/tblDREVSysStages[1]/Num_PV = -4 | 4"});
}

// A project that the open refuses, named on the command line as a double-click names it:
// the message that File > Open gives, and the program goes on with a new project (a unit
// index the project cannot be converted from ended the start-up with "Program Load Error"
// and status 1).
TEST(Journey, AProjectThatCannotBeOpenedAtStartUpIsToldAndTheProgramGoesOnWithANewProject) {
    const struct {
        const char* name;
        const char* told;   // the value named, after the opening words and the path
    } files[] = {
        {"flow_unit_index_negative.drev",
         "The project: the file gives the flow unit of the project (Flow_Unit_Idx) the value \"-3\"; the flow unit is "
         "one of 1 (gpm), 2 (gpd), 3 (m3/h), 4 (m3/d)."},
        {"pressure_unit_index_negative.drev",
         "The project: the file gives the pressure unit of the project (Press_Unit_Idx) the value \"-3\"; the pressure "
         "unit is one of 1 (psig), 2 (bar)."},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        Home home;
        earlierStart(home);
        const fs::path project = home.projects() / file.name;
        fs::copy_file(journeyFixture(file.name), project);
        const std::string before = contentOf(project);

        home.start({project.string()}, [&](Driver& drev) {
            EXPECT_EQ(answerMessage(drev, "OK"), "Error in GetProject() routine loading the project file: " +
                                                     project.string() + "\n\nThe file holds values that DREV cannot "
                                                     "show:\n" + file.told + "\n\n");
            // A new project, not the refused one.
            const Widget form = entryForm(drev);
            EXPECT_EQ(drev.text(drev.child(form, rules::form::entry_window::ProjectName)), "");
            drev.menu(form, {"mnuFile", "mnuExit"});
            exitProgram(drev, "No");
        });
        EXPECT_EQ(contentOf(project), before);
        EXPECT_EQ(contentOf(home.logFile()).find("has occurred on startup"), std::string::npos);
    }
}

// A value that the entry form cannot show is named as the project opens, and the project is
// refused whole: no half-built form, and no Save writes the project back (a case number
// below 1 gave "Subscript out of range", a recovery of 1e308 "Err # 6 … result is not a
// finite number", each over a half-built form that closed, and a Save then wrote the
// project with a new design date).
TEST(Journey, AValueTheFormCannotShowIsNamedAtOpenAndNoSaveWritesTheProject) {
    const struct {
        const char* name;
        const char* told;
    } files[] = {
        {"negative_case_number.drev",
         "The 1st case of the file: the file gives \"Case Number\" (top of the entry form) the value \"-3\"; a case "
         "number is a whole number from 1 to 32767."},
        {"recovery_1e308.drev",
         "Case 1: the file gives \"System Recovery\" (top of the entry form) the value \"1e308\", a number too large "
         "to show; a number of a project file lies between -1E+300 and 1E+300.\nCase 1, pass 1: the file gives "
         "\"Recovery\" (Configuration tab) the value \"1e308\", a number too large to show; a number of a project file "
         "lies between -1E+300 and 1E+300."},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        Home home;
        earlierStart(home);
        const fs::path project = home.projects() / file.name;
        fs::copy_file(journeyFixture(file.name), project);
        const std::string before = contentOf(project);

        home.start({}, [&](Driver& drev) {
            Widget form = entryForm(drev);
            drev.menu(form, {"mnuFile", "mnuFileOpen"});
            drev.fileDialog(project);
            EXPECT_EQ(answerMessage(drev, "OK"), "Error in GetProject() routine loading the project file: " +
                                                     project.string() + "\n\nThe file holds values that DREV cannot "
                                                     "show:\n" + file.told + "\n\n");
            form = entryForm(drev);
            EXPECT_EQ(drev.text(drev.child(form, rules::form::entry_window::ProjectName)), "");
            // Save asks for a file: the refused project's is not the open project's.
            drev.menu(form, {"mnuFile", "mnuFileSave"});
            const Widget dialog = drev.modal("QFileDialog");
            drev.click(drev.button(dialog, "Cancel"));
            drev.settle();
            drev.menu(form, {"mnuFile", "mnuExit"});
            exitProgram(drev, "No");
        });
        EXPECT_EQ(contentOf(project), before);
    }
}

TEST(Journey, AProjectNameTooLongForAFileNameIsToldWithTheLimitAtSaveAs) {
    Home home;
    earlierStart(home);
    const fs::path project = home.projects() / "pname300.drev";
    fs::copy_file(journeyFixture("pname300.drev"), project);
    const fs::path saved = home.projects() / "short name.drev";
    const std::string name(300, 'N');

    home.start({project.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.menu(form, {"mnuFile", "mnuFileSaveAs"});
        EXPECT_EQ(answerMessage(drev, "OK"),
                  "The file name \"" + name.substr(0, 80) +
                      "\u2026\" proposed from the project name has 305 bytes, more than the 255 a file name may have "
                      "in this folder. Type a shorter name to save the project.");
        // The dialog then proposes the name, and cannot save it.
        const Widget dialog = drev.modal("QFileDialog");
        const auto [proposed, saveEnabled] = drev.gui([&] {
            auto* field = dialog.widget->findChild<QLineEdit*>("fileNameEdit");
            auto* buttons = dialog.widget->findChild<QDialogButtonBox*>();
            // Qt's dialog names its Open button "Save" when it saves.
            QAbstractButton* save = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
            return std::pair{field ? field->text().toStdString() : std::string(), save && save->isEnabled()};
        });
        EXPECT_EQ(proposed, name + ".drev");
        EXPECT_FALSE(saveEnabled);
        drev.fileDialog(saved);
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    EXPECT_TRUE(fs::is_regular_file(saved)) << saved;
    EXPECT_EQ(changedBesideTheDate(project, saved), std::vector<std::string>{});
}

}  // namespace
}  // namespace drev::program::journeys
