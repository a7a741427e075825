// Two programs on one project file: a save never silently undoes the other's.
//
// The program is started twice on the same copy of the sample, in one home, as a user who
// opens the project again from the file manager while it is open. Once both show it, the
// first renames the project and saves; then the second renames it and saves. The second
// asks before it replaces the file the first saved: No writes nothing, so the file keeps
// the first one's name; Save again and Yes writes the second one's.
#include <fstream>
#include <string>

#include "drev/base/xml.h"
#include "drev/rules/form/case_controls.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

std::string projectNameIn(const fs::path& project) {
    return xml::Document::parse(projectDocument(project)).selectSingleNode("/dataroot/tblDREVProject/Project_Name").text();
}

// The entry form's File > Save.
void save(Driver& drev, const Widget& form) { drev.menu(form, {"mnuFile", "mnuFileSave"}); }

// The entry form closed and the program ended; nothing is left to save.
void closeAndExit(Driver& drev, const Widget& form) {
    drev.menu(form, {"mnuFile", "mnuExit"});
    exitProgram(drev, "No");
}

}  // namespace

TEST(Journey, ASecondProgramAsksBeforeItsSaveUndoesTheFirstOnes) {
    Home home;
    earlierStart(home);
    const fs::path project = copySample("brackish_one_pass.drev", home.projects());
    ASSERT_EQ(projectNameIn(project), "Brackish well water");
    const std::string question = "The project file " + project.string() +
                                 " was changed by another program since you opened it. Replace it with your version?";
    // What each program's script tells the other, beside the home's folders.
    const fs::path secondShowsIt = home.root() / "second program shows the project";
    const fs::path firstSaved = home.root() / "first program saved";

    RunningProgram first = home.launch({project.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.waitUntil([&] { return fs::exists(secondShowsIt); }, "the second program to show the project");
        drev.enter(drev.child(form, rules::form::entry_window::ProjectName), "Well 7, first");
        save(drev, form);
        EXPECT_EQ(projectNameIn(project), "Well 7, first");
        std::ofstream{firstSaved};
        closeAndExit(drev, form);
    });
    RunningProgram second = home.launch({project.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        std::ofstream{secondShowsIt};
        drev.waitUntil([&] { return fs::exists(firstSaved); }, "the first program's save");
        drev.enter(drev.child(form, rules::form::entry_window::ProjectName), "Well 7, second");

        // Enter answers No, which keeps the first program's work.
        save(drev, form);
        const Message asked = drev.message();
        EXPECT_EQ(asked.text, question);
        drev.press(asked.box, Qt::Key_Return);
        drev.waitUntil([w = asked.box.widget] { return !w || !w->isVisible(); }, "the question to close");
        EXPECT_EQ(projectNameIn(project), "Well 7, first") << "Enter writes nothing";

        save(drev, form);
        EXPECT_EQ(answerMessage(drev, "No"), question);
        EXPECT_EQ(projectNameIn(project), "Well 7, first") << "No writes nothing";
        EXPECT_TRUE(drev.isShown(form));

        save(drev, form);
        EXPECT_EQ(answerMessage(drev, "Yes"), question);
        drev.waitUntil([&] { return projectNameIn(project) == "Well 7, second"; }, "the second program's save");
        closeAndExit(drev, form);
    });
    EXPECT_EQ(first.wait(), 0) << "the first program's run (its output is above)";
    EXPECT_EQ(second.wait(), 0) << "the second program's run (its output is above)";
    EXPECT_EQ(projectNameIn(project), "Well 7, second");
}

}  // namespace drev::program::journeys
