// Results, Print Results and KUDA are offered only for a case that was calculated: a new
// project closed with Esc offers none of them; a case added to a calculated project, as a
// copy or from the defaults, offers none while it is the current case; the calculated
// case, and the project saved and opened again, offer them.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <Qt>

#include "drev/rules/form/case_controls.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

// The main window's menu `menu` opened with a click, whether its entry `entry` is enabled,
// and the menu closed again with Esc.
bool offered(Driver& drev, const char* menu, const char* entry) {
    const Widget main = drev.mainWindow();
    drev.act([w = main.widget, menu] {
        QMenuBar* bar = w->findChild<QMenuBar*>();
        for (QAction* action : bar->actions())
            if (action->objectName() == menu) QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(action).center());
    });
    drev.waitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, "the menu to open");
    const bool enabled = drev.gui([&] {
        for (QAction* action : main.widget->findChildren<QAction*>())
            if (action->objectName() == entry) return action->isVisible() && action->isEnabled();
        throw JourneyFailure(std::string("no menu entry ") + entry);
    });
    drev.act([] {
        if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
    });
    drev.waitUntil([] { return QApplication::activePopupWidget() == nullptr; }, "the menu to close");
    return enabled;
}

// Results, Print Results and KUDA, each as the main window's menus offer it.
std::vector<bool> resultCommands(Driver& drev) {
    return {offered(drev, "mnuOptions", "mnuOptionResults"), offered(drev, "mnuOptions", "mnuOptionsEconomicEval"),
            offered(drev, "mnuFile", "mnuFilePrint")};
}

const std::vector<bool> kNone{false, false, false};
const std::vector<bool> kAll{true, true, true};

}  // namespace

TEST(Journey, ResultCommandsAreOfferedOnlyForACalculatedCase) {
    Home home;
    earlierStart(home);
    const fs::path sample = copySample("brackish_one_pass.drev", home.projects());
    const fs::path saved = home.projects() / "calculated.drev";

    home.start({}, [&](Driver& drev) {
        Widget form = entryForm(drev);   // a new project
        drev.press(form, Qt::Key_Escape);
        EXPECT_EQ(resultCommands(drev), kNone) << "a new project";

        form = openProject(drev, drev.mainWindow(), sample);
        runFromConfiguration(drev, form);
        EXPECT_EQ(resultCommands(drev), kAll) << "the calculated case";
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(saved);

        // Cases added to the calculated project: a copy, then one from the defaults.
        for (const char* carryOver : {"Yes", "No"}) {
            drev.menu(drev.mainWindow(), {"mnuOptions", "mnuOptionsEntry"});
            form = entryForm(drev);
            drev.click(drev.child(form, rules::form::entry_window::AddCaseButton));
            EXPECT_EQ(answerMessage(drev, carryOver), "Carry over all water data?");
            drev.menu(form, {"mnuFile", "mnuExit"});
            EXPECT_EQ(resultCommands(drev), kNone) << "an added case, water data carried over: " << carryOver;
        }
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuPCase_0"});
        EXPECT_EQ(resultCommands(drev), kAll) << "the calculated case chosen again";

        form = openProject(drev, drev.mainWindow(), saved);
        drev.menu(form, {"mnuFile", "mnuExit"});
        EXPECT_EQ(resultCommands(drev), kAll) << "the calculated case opened again";
        exitProgram(drev, "No");
    });
}

}  // namespace drev::program::journeys
