// Work is never lost after a calculation: a calculated project is a changed project, also
// once the entry form has been shown again and closed without an edit.
//
// The sample with its recovery set to 70 % and "Perform Calculations": the entry form opened
// again from the toolbar, Esc asks to save (Cancel), the form's File > Open asks (Cancel),
// its File > Exit closes it, and the main window's File > Exit asks once more; Yes saves the
// 70 %. A new project named, calculated, shown again and closed with Esc: Yes there saves it
// under a name chosen in the file dialog, and File > Exit then asks nothing.
#include <QApplication>
#include <QMessageBox>

#include <thread>

#include "drev/base/xml.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

constexpr const char* kSaveQuestion = "The project has been changed. Do you want to save your project?";

// The toolbar's "Project data entry" button, and the entry form it opens.
Widget entryFormFromToolbar(Driver& drev) {
    drev.click(drev.child(drev.mainWindow(), "imgSysButtonWidget"));
    return entryForm(drev);
}

// File > Exit of the main window ends the program without a question.
void exitWithoutQuestion(Driver& drev) {
    drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileExit"});
    while (!drev.ended()) {
        std::string asked;
        try {
            asked = drev.gui([] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                return box && box->isVisible() ? box->text().toStdString() : std::string();
            });
        } catch (const JourneyFailure&) {
            if (drev.ended()) return;
            throw;
        }
        if (!asked.empty()) throw JourneyFailure("File > Exit asked \"" + asked + "\"");
        std::this_thread::sleep_for(20ms);
    }
}

// The one value at `path` of a project file's document.
std::string valueIn(const fs::path& project, const std::string& path) {
    return xml::Document::parse(projectDocument(project)).selectSingleNode(path).text();
}

// The system recovery of the project's case, a fraction.
double recoveryIn(const fs::path& project) {
    return std::stod(valueIn(project, "/dataroot/tblDREVProject/tblDREVCases/Recovery"));
}

}  // namespace

TEST(Journey, ACalculatedProjectAsksToBeSavedAfterTheEntryFormWasShownAgain) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    ASSERT_EQ(recoveryIn(sample), 0.75);

    home.start({sample.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        drev.type(drev.child(form, rules::form::configuration_tab::Recovery), "70");
        drev.click(drev.child(form, rules::form::configuration_tab::PassList));
        drev.click(drev.child(form, rules::form::configuration_tab::CalculateWithAdjustedFeed));
        drev.waitForReports();

        form = entryFormFromToolbar(drev);
        drev.press(form, Qt::Key_Escape);
        EXPECT_EQ(answerMessage(drev, "Cancel"), kSaveQuestion) << "Esc in the entry form";
        EXPECT_TRUE(drev.isShown(form)) << "Cancel keeps the entry form open";
        drev.menu(form, {"mnuFile", "mnuFileOpen"});
        EXPECT_EQ(answerMessage(drev, "Cancel"), kSaveQuestion) << "the entry form's File > Open";
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "Yes");
    });
    // The engine's recovery of the run, within its convergence.
    EXPECT_NEAR(recoveryIn(sample), 0.70, 1e-4) << "the answer Yes saved the run";
}

TEST(Journey, ANewCalculatedProjectIsSavedFromTheQuestionOfTheEntryForm) {
    Home home;
    earlierStart(home);
    const fs::path saved = home.projects() / "New plant.drev";

    home.start({}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.enter(drev.child(form, rules::form::entry_window::ProjectName), "New plant");
        runFromConfiguration(drev, form);

        form = entryFormFromToolbar(drev);
        drev.press(form, Qt::Key_Escape);
        EXPECT_EQ(answerMessage(drev, "Yes"), kSaveQuestion);
        drev.fileDialog(saved);   // never saved: Yes asks for a name
        drev.waitUntil([w = form.widget] { return !w || !w->isVisible(); }, "the entry form to close");
        exitWithoutQuestion(drev);
    });
    ASSERT_TRUE(fs::is_regular_file(saved)) << "the new project was saved";
    EXPECT_EQ(valueIn(saved, "/dataroot/tblDREVProject/Project_Name"), "New plant");
    EXPECT_FALSE(valueIn(saved, "/dataroot/tblDREVProject/tblDREVCases/Rsults_File").empty())
        << "the case records the reports of its run";
}

}  // namespace drev::program::journeys
