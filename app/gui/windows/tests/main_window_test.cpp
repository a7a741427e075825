// The main window's widgets: menus and toolbar bound to the rules by name, both ways; the
// toolbar's pictures; the status fields; closing with the save question; the child windows.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include "drev/gui/windows/about_dialog.h"
#include "drev/rules/main_window/program_windows.h"
#include "drev/gui/windows/main_window.h"
#include "drev/test/main_menu.h"
#include "drev/test/windows_test_support.h"

namespace drev::gui::testing {
namespace {

using rules::main_window::MDIDrev;

// Keeps a log of the two window requests these tests look at; the other requests keep the
// behaviour of UnavailableWindows. The order of the log is the order of the calls.
class RecordingWindows : public rules::main_window::UnavailableWindows {
public:
    void showResults(MDIDrev&) override { calls.push_back("results"); }
    void printResults(MDIDrev&) override { calls.push_back("print"); }
    std::vector<std::string> calls;
};

// The visible entries of a menu, indented by level; "-" for a separator, " *" for a check mark.
void visibleEntries(const QList<QAction*>& actions, int level, std::vector<std::string>& out) {
    // A hidden entry is skipped together with its submenu, because the recursion happens only for
    // entries that pass this check. A checked entry "Tile" at level 1 comes out as two spaces
    // followed by "Tile *".
    for (QAction* action : actions) {
        if (!action->isVisible()) continue;
        std::string text = action->isSeparator() ? "-" : action->text().toStdString();
        if (action->isChecked()) text += " *";
        out.push_back(std::string(static_cast<std::size_t>(level) * 2, ' ') + text);
        if (action->menu()) visibleEntries(action->menu()->actions(), level + 1, out);
    }
}

// Builds a loaded main window for each test. The window is constructed on entryForms and windows,
// so it is declared after them and is destroyed first.
class MainWindowWidgetsTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        window = std::make_unique<MainWindow>(entryForms, windows);
        ASSERT_TRUE(window->controller().Form_Load());
    }
    void TearDown() override {
        // The window goes before the base class clears up, so it does not outlive what ProgramTest
        // set up.
        window.reset();
        ProgramTest::TearDown();
    }
    // Gives null for an unknown name, and the tests use the result without checking it: a renamed
    // action crashes the test instead of failing an expectation.
    QAction* action(const char* name) { return window->findChild<QAction*>(name); }

    RecordingWindows windows;
    ShownEntryForms entryForms;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowWidgetsTest, MenuBarShowsTheVisibleEntriesOfTheRules) {
    std::vector<std::string> shown;
    visibleEntries(window->menuBar()->actions(), 0, shown);
    const std::vector<std::string>& expected = drev::test::visibleMainMenu();
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(action("mnuFileNew")->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(action("mnuFileOpen")->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(action("mnuFileSave")->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(action("mnuHelpContents")->shortcut(), QKeySequence("F1"));
}

TEST_F(MainWindowWidgetsTest, RulesEnableEntriesAndClicksRunCommands) {
    // Rules → widgets: an unnamed project leaves Save and the result entries off.
    window->controller().CurrentProject->Proj_Name("");
    // The new name is put into the project only; Form_Activate is run before the entries are
    // looked at, here and again after the project is named.
    window->controller().Form_Activate();
    EXPECT_FALSE(action("mnuFileSave")->isEnabled());
    EXPECT_FALSE(action("mnuOptionResults")->isEnabled());
    EXPECT_FALSE(action("mnuOptionsEconomicEval")->isEnabled());
    window->controller().CurrentProject->Proj_Name("Plant A");
    window->controller().Form_Activate();
    EXPECT_TRUE(action("mnuFileSave")->isEnabled());

    // Widgets → rules: the toolbar's Results button and the Auto Tile check mark.
    action("imgShwResults")->trigger();
    // Comparing the whole log also proves that the click asked for the results once and for
    // nothing else.
    EXPECT_EQ(windows.calls, std::vector<std::string>{"results"});
    EXPECT_TRUE(action("mnuAutoTileonResize")->isChecked() == false);
    action("mnuAutoTileonResize")->trigger();
    EXPECT_TRUE(action("mnuAutoTileonResize")->isChecked());
    EXPECT_EQ(window->controller().state.at("mnuAutoTileonResize").value, 1);
    action("mnuOptionsEntry")->trigger();
    EXPECT_EQ(entryForms.shown, 1);
}

TEST_F(MainWindowWidgetsTest, SevenToolbarButtonsWithTheirToolTips) {
    std::vector<std::pair<std::string, std::string>> buttons;
    // The pairs are collected in toolbar order and compared as a list, so moving a button fails
    // the test just as a changed tool tip does.
    for (QAction* a : window->toolbar().actions())
        if (!a->isSeparator() && a->isVisible()) buttons.emplace_back(a->objectName().toStdString(), a->toolTip().toStdString());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"imgFileNewButton", "New"},     {"imgFileOpenButton", "Open"},
        {"imgFileSaveButton", "Save"},   {"imgFilePrintButton", "Print"},
        {"imgSysButton", "Project data entry"}, {"imgShwResults", "Results"},
        {"imgHelpButton", "Help"}};
    EXPECT_EQ(buttons, expected);
}

TEST_F(MainWindowWidgetsTest, PrintButtonShowsItsPressedPictureThenPrints) {
    auto* button = window->findChild<QToolButton*>("imgFilePrintButtonWidget");
    ASSERT_TRUE(button);
    // Neither of the two values the picture can have here, so a pressed signal that never came is
    // told apart from a picture that stayed at 0.
    int valueWhilePressed = -1;
    QObject::connect(button, &QToolButton::pressed,
                     [&] { valueWhilePressed = window->controller().state.at("imgFilePrintButton").value; });
    // click() emits pressed, released and clicked before it returns. The lambda therefore sees the
    // state in the middle of the press, and the lines below see it after the release.
    button->click();
    EXPECT_EQ(valueWhilePressed, 1);
    EXPECT_EQ(window->controller().state.at("imgFilePrintButton").value, 0);
    EXPECT_EQ(windows.calls, std::vector<std::string>{"print"});
}

TEST_F(MainWindowWidgetsTest, StatusFieldsShareTheWidthAndShowTheRulesTexts) {
    window->resize(900, 600);
    window->show();
    // The layout is worked out when the window is shown and its events are handled; measured
    // earlier, the labels would not have their final places.
    QCoreApplication::processEvents();
    auto* status = window->findChild<QLabel*>("Status");
    auto* status2 = window->findChild<QLabel*>("Status2");
    ASSERT_TRUE(status && status2);
    // A twip is 1/1440 inch. At 96 dots per inch that makes 15 twips a pixel, so 40 twips are 2.67
    // pixels; widgets stand on whole pixels, hence the tolerance of 1 below.
    const double perPixel = window->twipsPerPixel();
    const int width = status->parentWidget()->width();
    // Status: 0.67 W wide at 40 twips; Status2: 0.34 W − 80 twips, 40 twips after Status.
    EXPECT_NEAR(status->x(), 40 / perPixel, 1);
    EXPECT_NEAR(status->width(), 0.67 * width, 1);
    EXPECT_NEAR(status2->width(), 0.34 * width - 80 / perPixel, 1);
    EXPECT_NEAR(status2->x(), status->x() + status->width() + 40 / perPixel, 1);
    // Fractions are cut off, not rounded: 1234.6 must show as 1234, where rounding would give
    // 1235.
    window->controller().picToolbar_MouseMove(1234.6, 210.2);
    EXPECT_EQ(status2->text(), "(1234, 210)");
}

TEST_F(MainWindowWidgetsTest, ClosingAsksToSaveAndCancelKeepsTheWindowOpen) {
    window->show();
    window->controller().CurrentProject->Proj_Name("Plant A");
    rules::state().ProjChanged = true;
    std::string asked;
    {
        // The question is modal and holds up close() until it is answered, so the answer has to be
        // in place first. The block ends its life before the second close, which must get by
        // without a question.
        ModalAnswers answers([&](QWidget& modal) {
            asked = messageText(modal);
            static_cast<QMessageBox&>(modal).button(QMessageBox::Cancel)->click();
            return true;
        });
        EXPECT_FALSE(window->close());
    }
    EXPECT_EQ(asked, "The project has been changed. Do you want to save your project?");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->controller().CurrentProject);

    rules::state().ProjChanged = false;
    EXPECT_TRUE(window->close());
    // The same pointer was still set after the cancelled close, so the project may be let go only
    // when the window really closes.
    EXPECT_FALSE(window->controller().CurrentProject);   // released with the window
    EXPECT_EQ(rules::GetRegistryValue(rules::kWindowSection, "AutoTile", ""), "0");
}

TEST_F(MainWindowWidgetsTest, TileLaysReportWindowsSideBySideAndCloseKeepsOthers) {
    window->resize(900, 700);
    window->show();
    window->controller().mnuWindowTile_Click();   // nothing to tile yet
    std::vector<QMdiSubWindow*> children;
    for (const char* name : {"frmResults", "frmOverview", "frmInputData"}) {
        auto* page = new QWidget;
        page->setObjectName(name);
        children.push_back(window->mdiArea().addSubWindow(page));
        children.back()->resize(400, 300);
        children.back()->show();
    }
    window->controller().mnuWindowTile_Click();
    // Compares each pair of windows once: with three of them (0,1), (0,2) and (1,2).
    for (std::size_t a = 0; a < children.size(); ++a)
        for (std::size_t b = a + 1; b < children.size(); ++b)
            EXPECT_FALSE(children[a]->geometry().intersects(children[b]->geometry())) << a << " " << b;
    window->controller().state.userClicked({"mnuWindowCascade", -1});
    EXPECT_TRUE(children[0]->geometry().intersects(children[1]->geometry()));

    window->closeChildWindows();
    // Read straight after the call, without handling events, so the closed windows must have left
    // the list by the time closeChildWindows returns. The page's object name decides which ones
    // go.
    const auto left = window->mdiArea().subWindowList();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0]->widget()->objectName(), "frmInputData");
}

TEST_F(MainWindowWidgetsTest, AboutBoxShowsVersionAndCompany) {
    knownUser();   // the company of the settings, read as start-up reads it
    // The user's data is stored first, then loaded, and the dialog is built last, so that the
    // company is there when the box is filled.
    rules::LoadSettings();
    AboutDialog about(window.get());
    EXPECT_EQ(about.windowTitle(), "About DREV");
    EXPECT_EQ(about.findChild<QLabel*>("lblVersion")->text(), "Version 6.0.1");
    EXPECT_EQ(about.findChild<QLabel*>("lblCompany")->text(), "Marsk Water");
    EXPECT_EQ(about.findChild<QLabel*>("Label1")->text(), "DREV");
    // The step is called directly, so the expected picture value does not depend on time passing.
    about.tick();
    EXPECT_EQ(about.form().state.at("Picture1").value, 3);
    about.show();
    about.findChild<QPushButton*>("OK")->click();
    EXPECT_EQ(about.result(), QDialog::Accepted);
    EXPECT_FALSE(about.isVisible());
}

}  // namespace
}  // namespace drev::gui::testing
