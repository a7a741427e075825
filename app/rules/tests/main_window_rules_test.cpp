// The main window's rules: visible menus, the case list, the toolbar, which commands are
// enabled, the window settings, the hand-over to the entry form, and errors of commands.
#include <algorithm>
#include <fstream>

#include "drev/rules/main_window/about_box.h"
#include "drev/test/main_menu.h"
#include "drev/test/main_window_test_support.h"
#include "drev/test/report_pages.h"

namespace drev::rules::testing {
namespace {

using form::ControlId;

// The visible entries below a menu, depth-first, indented by level; the case list after
// the File menu's last entry.
void visibleEntries(const MDIDrev& w, const std::string& parent, int level, std::vector<std::string>& out) {
    // Walks the flat menu table once for each submenu and picks the entries whose parent is the
    // one asked for, so the output keeps the table's order. The tests compare lines by position,
    // so a changed indent or order shows up there.
    for (const auto& entry : main_window::MainMenu()) {
        // A hidden entry is skipped before its submenu is looked at, so a visible entry below a
        // hidden menu is not listed. This also holds for mnuFileLast: if it were hidden, the case
        // list would be missing from the output.
        if (parent != entry.parent || !w.state.at(entry.name).visible) continue;
        const std::string& caption = w.state.at(entry.name).text;
        // An entry without a caption is written as "-". The indent is two spaces for each level,
        // so an entry directly below a top menu, at level 1, starts with two.
        out.push_back(std::string(static_cast<std::size_t>(level) * 2, ' ') + (caption.empty() ? "-" : caption));
        if (entry.submenu) visibleEntries(w, entry.name, level + 1, out);
        if (std::string(entry.name) == "mnuFileLast")
            for (int k = 0; k < main_window::kCaseMenuEntries; ++k)
                if (w.state.at("mnuPCase", k).visible)
                    out.push_back(std::string(static_cast<std::size_t>(level) * 2, ' ') + w.state.at("mnuPCase", k).text +
                                  (w.state.at("mnuPCase", k).value ? " *" : ""));
    }
}

// The empty parent name stands for the menu bar itself, so the walk starts with the top menus at
// level 0.
std::vector<std::string> visibleMenu(const MDIDrev& w) {
    std::vector<std::string> out;
    visibleEntries(w, "", 0, out);
    return out;
}

class MainWindowTest : public ShellTest {};

TEST_F(MainWindowTest, VisibleMenuEntriesAreExactlyThoseOfTheMenuBar) {
    MDIDrev& w = mainWindow();
    ASSERT_TRUE(w.Form_Load());
    const std::vector<std::string>& expected = drev::test::visibleMainMenu();
    EXPECT_EQ(visibleMenu(w), expected);
    // The normalization and retrofit entries stay hidden, whatever the window does.
    w.Form_Activate();
    w.BuildCaseMenu();
    for (const char* hidden : {"mnuOptionsNormalization", "mnuOptionsRORetrofit", "mnuEdit", "mnuHelpTutorial",
                               "mnuFileDelete", "mnuFileSelectDB", "mnuFileImport", "mnuOptionsEditBVal"})
        EXPECT_FALSE(w.state.at(hidden).visible) << hidden;
    // Hidden and disabled are separate flags, and these two entries must have both.
    EXPECT_FALSE(w.state.at("mnuFileSelectDB").enabled);
    EXPECT_FALSE(w.state.at("mnuFileImport").enabled);
}

// The load has to replace whatever state was there before. The change mark and a stored position
// are therefore set beforehand to values that must not survive it.
TEST_F(MainWindowTest, LoadStartsWithAnEmptyProjectCentredAndTheIntroWindow) {
    MDIDrev& w = mainWindow();
    rules::state().ProjChanged = true;
    // A place on a monitor that no longer exists is read but has no effect.
    SetRegistryValue(kWindowSection, "Left", "90000");
    SetRegistryValue(kWindowSection, "Top", "90000");
    ASSERT_TRUE(w.Form_Load());
    ASSERT_TRUE(w.CurrentProject);
    // The project after a load exists but has no case, so code that runs at this point must cope
    // with an empty case list.
    EXPECT_EQ(w.CurrentProject->Proj_Cases()->Count(), 0);
    EXPECT_EQ(storage::state().ProjectTitle, "Project Name Not Entered");
    EXPECT_FALSE(rules::state().ProjChanged);
    // The intro comes before the centring. The stored position of 90000 does not keep the window
    // from being centred.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"showIntro", "centre"}));
    EXPECT_EQ(w.state.text("Status"), "");
}

// The coordinates are passed by reference and are changed on failure: a point on a monitor stays
// as it is, and a point on none comes back as 0, 0.
TEST_F(MainWindowTest, ValidCordinatesKeepsPointsOnAMonitorOnly) {
    MDIDrev& w = mainWindow();
    float left = 1500, top = 3000;   // 100, 200 pixels at 15 twips per pixel
    EXPECT_TRUE(w.ValidCordinates(left, top));
    EXPECT_EQ(left, 1500);
    float farLeft = 40000, farTop = 300;   // 2667 pixels: beyond the 1280-pixel monitor
    // Top, 300 twips or 20 pixels, would fit on the monitor, but one coordinate outside rejects
    // the pair and both are set to 0.
    EXPECT_FALSE(w.ValidCordinates(farLeft, farTop));
    EXPECT_EQ(farLeft, 0);
    EXPECT_EQ(farTop, 0);
}

TEST_F(MainWindowTest, AutoTileMarkFollowsTheSettingsAndTilesOnResize) {
    struct Case {
        const char* stored;   // nullptr: missing
        int mark;
    };
    for (const Case& c : {Case{"1", 1}, Case{"0", 0}, Case{nullptr, 0}}) {
        // Drops the window of the previous round, so that the mark comes from the new window's
        // load and not from the old window's state.
        window.reset();
        view.calls.clear();
        // For the missing case this stores an empty string, which is not the same as no value. The
        // load is therefore run against a fresh settings folder that has no such entry.
        SetRegistryValue(kWindowSection, "AutoTile", c.stored ? c.stored : "");
        if (!c.stored) {
            TempFolder fresh("fresh");
            UseSettingsFolder(fresh.path());
            ASSERT_TRUE(mainWindow().Form_Load());
            // The usual folder is set again while the fresh one still exists, as the temporary
            // folder ends with this block.
            UseSettingsFolder(settingsFolder());
        } else {
            ASSERT_TRUE(mainWindow().Form_Load());
        }
        EXPECT_EQ(window->state.at("mnuAutoTileonResize").value, c.mark) << (c.stored ? c.stored : "missing");
        view.calls.clear();
        window->Form_Resize();
        // The mark doubles as the expected count: 1 means one tiling on a resize and 0 means none.
        EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "tile"), c.mark);
    }
    // Clicked twice, the mark is back.
    window->state.userClicked({"mnuAutoTileonResize", -1});
    // The last round, without a stored value, left the mark at 0, so the first click gives 1 and
    // the second 0.
    EXPECT_EQ(window->state.at("mnuAutoTileonResize").value, 1);
    window->state.userClicked({"mnuAutoTileonResize", -1});
    EXPECT_EQ(window->state.at("mnuAutoTileonResize").value, 0);
}

TEST_F(MainWindowTest, LoadErrorAsksAbortRetryIgnore) {
    // The intro fails once and then works, so a retry can succeed. One answer is scripted for the
    // one question.
    view.introFailures = 1;
    prompts.answer(MsgResult::Retry);
    ASSERT_TRUE(mainWindow().Form_Load());
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "Please tell your Halvorn Representative that a\r\nFile not found error has occured\r\n\r\n"
              "How would you like to proceed?\r\n");
    EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::AbortRetryIgnore);
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "showIntro"), 2);   // retried

    window.reset();
    view.introFailures = 1;
    prompts.answer(MsgResult::Abort);
    // Abort is the answer that makes the load report failure; after Retry and Ignore it returns
    // true.
    EXPECT_FALSE(mainWindow().Form_Load());

    window.reset();
    view.introFailures = 1;
    view.calls.clear();
    prompts.answer(MsgResult::Ignore);
    EXPECT_TRUE(mainWindow().Form_Load());
    // The intro appears once, so Ignore does not run the failed step again, whereas Retry above
    // gave two calls.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"showIntro", "centre"}));   // went on with the next step
}

// Save depends on the project having a name, and the result commands on the case having a report
// name that is not blank. The path in the third row need not exist: enabling goes by the recorded
// name.
TEST_F(MainWindowTest, SaveResultsAndKudaEnabledAsTheProjectAndCaseAllow) {
    MDIDrev& w = mainWindow();
    ASSERT_TRUE(w.Form_Load());
    struct Case {
        const char* what;
        std::string name;
        std::string resultFile;
        bool save, results;
    };
    for (const Case& c : {Case{"unnamed", "", "", false, false}, Case{"named", "Plant A", "", true, false},
                          Case{"calculated", "Plant A", "/tmp/PlantA01", true, true},
                          Case{"result name of blanks", "Plant A", "   ", true, false}}) {
        w.CurrentProject = brackishProject(c.name);
        w.CurrentProject->Proj_Cases()->Item(1)->ResultFileName(c.resultFile);
        w.Form_Activate();
        EXPECT_EQ(w.state.at("mnuFileSave").enabled, c.save) << c.what;
        // These three entries are checked against one expected value, as they are switched
        // together.
        for (const char* entry : {"mnuFilePrint", "mnuOptionResults", "mnuOptionsEconomicEval"})
            EXPECT_EQ(w.state.at(entry).enabled, c.results) << c.what << " " << entry;
        // The toolbar's Results button is always there to press.
        EXPECT_TRUE(w.state.at("imgShwResults").enabled) << c.what;
    }
    // A current case beyond the project's cases: the result commands are off, nothing fails.
    rules::state().CurCase = 5;
    // Number 5 lies beyond the one case of the last project. The activation has to take this as a
    // case without results and must not raise.
    w.Form_Activate();
    EXPECT_FALSE(w.state.at("mnuOptionResults").enabled);
}

TEST_F(MainWindowTest, SevenToolbarButtonsWithToolTipsRunTheirCommands) {
    MDIDrev& w = mainWindow();
    ASSERT_TRUE(w.Form_Load());
    w.CurrentProject = brackishProject("Plant A");
    struct Case {
        const char* button;
        const char* toolTip;
        // Run after the click, this looks in the recorders of the entry form, the dialogs or the
        // other windows for the trace that the button's command leaves.
        std::function<bool()> ran;
    };
    // The rows must be in the toolbar's own order, because the loop compares them by index. The
    // expected "help " ends in a space because the command passes an empty topic.
    const std::vector<Case> cases = {
        {"imgFileNewButton", "New", [&] { return entryForm.shown.size() == 1 && entryForm.shown[0]->Proj_Name() != "Plant A"; }},
        {"imgFileOpenButton", "Open", [&] { return prompts.dialogs.size() == 1 && prompts.dialogs[0].title == "Select a DREV File"; }},
        {"imgFileSaveButton", "Save", [&] { return prompts.dialogs.size() == 1 && prompts.dialogs[0].title == "Create a DREV project file:"; }},
        {"imgFilePrintButton", "Print", [&] { return windows.calls == std::vector<std::string>{"print"}; }},
        {"imgSysButton", "Project data entry", [&] { return entryForm.shown.size() == 1; }},
        {"imgShwResults", "Results", [&] { return windows.calls == std::vector<std::string>{"results"}; }},
        {"imgHelpButton", "Help", [&] { return windows.calls == std::vector<std::string>{"help "}; }},
    };
    // Must stop the test on a mismatch, since the loop uses the same index for both lists.
    ASSERT_EQ(main_window::ToolbarButtons().size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        EXPECT_EQ(main_window::ToolbarButtons()[k].name, std::string(c.button));
        EXPECT_EQ(w.state.at(c.button).toolTip, c.toolTip);
        EXPECT_TRUE(w.state.at(c.button).visible);
        // From here to the new project the recorders and the shared state are reset, so that each
        // button starts alike and a trace cannot come from the button before it.
        entryForm.shown.clear();
        windows.calls.clear();
        // A new object drops the earlier messages and dialogs as well as answers that were not
        // used.
        prompts = drev::test::ScriptedPrompts();
        rules::state().ProjChanged = false;
        // Without a file name the project has not been saved yet, so Save has to ask for a name;
        // that dialog is what its row checks.
        storage::state().ProjectFile.clear();
        w.CurrentProject = brackishProject("Plant A");
        const std::string button = c.button;
        if (button == "imgFileOpenButton" || button == "imgFileSaveButton") prompts.answerText(std::nullopt);   // cancelled
        w.state.userClicked({c.button, -1});
        EXPECT_TRUE(c.ran()) << c.button;
        // An answer left over would mean that the expected dialog was not asked, so this confirms
        // the cancelled Open and Save dialogs.
        EXPECT_TRUE(prompts.scriptUsed()) << c.button;
    }
}

TEST_F(MainWindowTest, ToolbarPicturesSwapWhileTheMouseButtonIsDown) {
    MDIDrev& w = mainWindow();
    ASSERT_TRUE(w.Form_Load());
    w.ToolbarMouseDown("imgFilePrintButton");
    // The value of a toolbar picture says which one is shown: 1 while pressed and 0 otherwise.
    EXPECT_EQ(w.state.at("imgFilePrintButton").value, 1);
    // Released outside the picture: the normal picture is back and no command ran.
    w.ToolbarMouseUp("imgFilePrintButton");
    EXPECT_EQ(w.state.at("imgFilePrintButton").value, 0);
    EXPECT_TRUE(windows.calls.empty());
}

TEST_F(MainWindowTest, StatusFieldsLayoutAndCursorPosition) {
    MDIDrev& w = mainWindow();
    // W = 12000 twips: Status 8040 wide at 40; Status2 4000 wide at 8120.
    const main_window::StatusLayout layout = w.Pic3_Resize(12000);
    EXPECT_DOUBLE_EQ(layout.statusLeft, 40);
    EXPECT_DOUBLE_EQ(layout.statusWidth, 8040);
    EXPECT_DOUBLE_EQ(layout.status2Width, 4000);
    EXPECT_DOUBLE_EQ(layout.status2Left, 8120);
    w.picToolbar_MouseMove(1234.6, 210.2);
    EXPECT_EQ(w.state.text("Status2"), "(1234, 210)");
    w.MouseMove(-15.7, 0);
    // Fractions are cut off towards zero, not rounded down: -15.7 gives -15, and 1234.6 above
    // gives 1234.
    EXPECT_EQ(w.state.text("Status2"), "(-15, 0)");
}

TEST_F(MainWindowTest, CaseListFollowsTheProjectAfterTheEntryForm) {
    MDIDrev& w = mainWindow();
    ASSERT_TRUE(w.Form_Load());
    w.CurrentProject = brackishProject("Three cases");
    // The fake entry form runs this while it is shown. It changes the very project it was lent, so
    // the new cases are in the window's project when the command goes on.
    entryForm.onShow = [](const std::shared_ptr<model::cDREVProject>& project, EntryFormOutcome&) {
        auto cases = project->Proj_Cases();
        for (int k = 2; k <= 3; ++k) {
            auto item = std::make_shared<model::cDREVProjItem>();
            item->ItemNum(k);
            cases->Add(item);
        }
        rules::state().CurCase = 2;
    };
    w.mnuOptionsEntry_Click();
    std::vector<std::string> menu = visibleMenu(w);
    // Twelve visible lines come before the case list, so the cases stand at 12, 13 and 14. These
    // positions move if an entry becomes visible or hidden above the list.
    std::vector<std::string> caseEntries(menu.begin() + 12, menu.begin() + 15);
    // The star marks the current case, which the entry form set to 2. The two leading spaces are
    // the indent of level 1.
    EXPECT_EQ(caseEntries, (std::vector<std::string>{"  Case 1", "  Case 2 *", "  Case 3"}));

    // A later project of one case leaves "Case 1" alone.
    entryForm.onShow = [](const std::shared_ptr<model::cDREVProject>&, EntryFormOutcome& outcome) {
        // Here the form returns a project of its own through the outcome, and the window takes it
        // in place of the one it lent.
        outcome.CurrentProject = integration::buildProject(integration::brackishDesign());
        rules::state().CurCase = 1;
    };
    w.mnuOptionsEntry_Click();
    menu = visibleMenu(w);
    EXPECT_EQ(menu[12], "  Case 1 *");
    // Position 13 held "Case 2" before. That the next top menu now stands there shows that the
    // entries of the longer list were hidden again.
    EXPECT_EQ(menu[13], "&Options");
}

TEST_F(MainWindowTest, ChoosingACaseShowsItsReportsOnlyWhenItHasResults) {
    MDIDrev& w = mainWindow();
    ASSERT_TRUE(w.Form_Load());
    w.CurrentProject = brackishProject("Three cases");
    for (int k = 2; k <= 3; ++k) {
        auto item = std::make_shared<model::cDREVProjItem>();
        item->ItemNum(k);
        w.CurrentProject->Proj_Cases()->Add(item);
    }
    // The cases were added directly to the project, so the menu has to be built anew before their
    // entries can be clicked.
    w.BuildCaseMenu();
    // The menu entries count from 0 and the cases from 1, so entry 2 makes case 3 the current one.
    w.state.userClicked({"mnuPCase", 2});
    EXPECT_EQ(rules::state().CurCase, 3);
    EXPECT_EQ(w.state.at("mnuPCase", 2).value, 1);
    EXPECT_EQ(w.state.at("mnuPCase", 0).value, 0);
    EXPECT_TRUE(windows.calls.empty());
    EXPECT_TRUE(entryForm.shown.empty());   // the entry form is not opened

    // A case with report names whose files are gone is only made the current case.
    w.CurrentProject->Proj_Cases()->Item(2)->ResultFileName(folder.file("Three cases02"));
    w.state.userClicked({"mnuPCase", 1});
    EXPECT_EQ(rules::state().CurCase, 2);
    EXPECT_TRUE(windows.calls.empty());

    // A report of the case (of an earlier version: no identity, the project's name) on disk.
    drev::test::writeStylesheetPage(folder.file("Three cases02.html"), "Three cases", "2");
    // Case 1 is chosen in between and has no report name, so the one "results" call below belongs
    // to the second click on case 2.
    w.state.userClicked({"mnuPCase", 0});
    w.state.userClicked({"mnuPCase", 1});
    EXPECT_EQ(rules::state().CurCase, 2);
    EXPECT_EQ(windows.calls, std::vector<std::string>{"results"});
}

// The result commands follow the current case without an activation of the window: when
// the entry form gives the project back and when a case is chosen in the File menu.
TEST_F(MainWindowTest, ResultCommandsFollowTheCaseWithoutAnActivation) {
    MDIDrev& w = mainWindow();
    ASSERT_TRUE(w.Form_Load());
    EXPECT_FALSE(w.state.at("mnuOptionResults").enabled) << "the empty project of the load";
    // Reads the three result commands in a fixed order, so that their states can be compared as
    // one value. The test does not activate the window, so each change must come from the command
    // just run.
    auto resultCommands = [&] {
        std::vector<bool> enabled;
        for (const char* entry : {"mnuFilePrint", "mnuOptionResults", "mnuOptionsEconomicEval"})
            enabled.push_back(w.state.at(entry).enabled);
        return enabled;
    };
    const std::vector<bool> none{false, false, false}, all{true, true, true};

    w.CurrentProject = brackishProject("Two cases");
    entryForm.onShow = [&](const std::shared_ptr<model::cDREVProject>& project, EntryFormOutcome&) {
        // The file is not written. The recorded name is enough to enable the commands, while
        // showing reports on choosing a case needs the files as well.
        project->Proj_Cases()->Item(1)->ResultFileName(folder.file("Two cases01"));
        auto added = std::make_shared<model::cDREVProjItem>();
        added->ItemNum(2);
        project->Proj_Cases()->Add(added);
        rules::state().CurCase = 1;
    };
    w.mnuOptionsEntry_Click();
    EXPECT_EQ(resultCommands(), all) << "the calculated case, back from the entry form";
    w.state.userClicked({"mnuPCase", 1});
    EXPECT_EQ(resultCommands(), none) << "case 2 chosen: never calculated";
    w.state.userClicked({"mnuPCase", 0});
    EXPECT_EQ(resultCommands(), all) << "case 1 chosen again";

    // Startup replaces the project, and the commands that the calculated case had enabled must go
    // off with it.
    w.Startup();
    EXPECT_EQ(resultCommands(), none) << "a new project";
}

TEST_F(MainWindowTest, EntryFormClosedAfterACalculationShowsTheReports) {
    MDIDrev& w = mainWindow();
    ASSERT_TRUE(w.Form_Load());
    auto project = brackishProject("Plant A");
    w.CurrentProject = project;
    w.mnuOptionsEntry_Click();
    // Closing the form without a calculation leaves the reports alone; the outcome's CalcDone is
    // what brings them up in the second showing.
    EXPECT_TRUE(windows.calls.empty());
    EXPECT_EQ(entryForm.shown.at(0), project);   // the same object, lent
    EXPECT_EQ(w.CurrentProject, project);

    entryForm.onShow = [](const std::shared_ptr<model::cDREVProject>&, EntryFormOutcome& outcome) {
        outcome.CalcDone = true;
    };
    w.mnuOptionsEntry_Click();
    EXPECT_EQ(windows.calls, std::vector<std::string>{"results"});
    // Child windows are closed before the form shows.
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "closeChildWindows"), 2);

    // Without a project nothing happens.
    w.CurrentProject.reset();
    w.mnuOptionsEntry_Click();
    // Still the two showings from before: without a project the command ends before the form is
    // shown.
    EXPECT_EQ(entryForm.shown.size(), 2u);
}

TEST_F(MainWindowTest, NewFromTheEntryFormReplacesItsShowing) {
    MDIDrev& w = mainWindow();
    ASSERT_TRUE(w.Form_Load());
    auto first = brackishProject("First");
    w.CurrentProject = first;
    // The new showing runs this same callback. Without the flag it would start another File > New
    // inside itself, and so on without end.
    bool nested = false;
    entryForm.onShow = [&](const std::shared_ptr<model::cDREVProject>&, EntryFormOutcome&) {
        if (nested) return;
        nested = true;
        w.mnuFileNew_Click();   // File > New on the entry form
    };
    w.mnuOptionsEntry_Click();
    // The second showing begins while the first has not returned yet, so the first one's return is
    // handled last.
    ASSERT_EQ(entryForm.shown.size(), 2u);
    EXPECT_GE(entryForm.closed, 1);   // the first showing was closed
    // The new project stays: the first showing's return does not bring back the old one.
    EXPECT_NE(w.CurrentProject, first);
    // The outer call finishes after the inner one and must see that its showing was replaced. If
    // it stored its own project then, the new one would be lost.
    EXPECT_EQ(w.CurrentProject, entryForm.shown[1]);
}

TEST_F(MainWindowTest, ErrorsOfACommandAreShownAndTheProjectStays) {
    MDIDrev& w = mainWindow();
    ASSERT_TRUE(w.Form_Load());
    auto project = brackishProject("Plant A");
    w.CurrentProject = project;
    // The error is raised while the form is shown, in the middle of the command.
    entryForm.onShow = [](const std::shared_ptr<model::cDREVProject>&, EntryFormOutcome&) {
        raise(err::DivisionByZero, "Division by zero in the pass flows.");
    };
    // Run as a click on the menu entry: the error must end there as a message and must not reach
    // the caller.
    w.state.userClicked({"mnuOptionsEntry", -1});
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Division by zero in the pass flows."});
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(w.CurrentProject, project);
    // The busy state has to be ended on the error path too, or the window would stay busy after
    // the message.
    EXPECT_FALSE(view.busy);
}

TEST_F(MainWindowTest, HelpCommandsNeedTheHelpFile) {
    MDIDrev& w = mainWindow();
    // The path where the help file is looked for, with no file there yet. The same path appears in
    // the message and is used below to create the file.
    const std::filesystem::path help = locateDataFolderWithoutHelp();
    w.state.userClicked({"mnuHelpContents", -1});
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{help.string() + " HELP file not found."});
    EXPECT_TRUE(windows.calls.empty());
    std::filesystem::create_directories(help.parent_path());
    { std::ofstream(help) << "<html></html>"; }
    w.state.userClicked({"mnuHelpSearch", -1});
    w.state.userClicked({"mnuHelpWebsite", -1});
    w.state.userClicked({"mnuHelpAbout", -1});
    // Search opens the help without a topic, just as Contents would, and the website entry passes
    // a topic. About needs no help window: it goes to the main window's view.
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"help ", "help World Wide Web"}));
    EXPECT_EQ(view.calls.back(), "about");
}

TEST_F(MainWindowTest, OtherMenuCommandsReachTheirWindows) {
    MDIDrev& w = mainWindow();
    ASSERT_TRUE(w.Form_Load());
    // Nine entries are clicked and seven calls are expected: the print setup and the graph entry
    // reach no window. The click runs a command without regard to its enabled flag, since the
    // result commands are off after a load.
    for (const char* entry : {"mnuKUDANewOne", "mnuKUDANewTwo", "mnuKUDAOpenOne", "mnuKUDAOpenTwo", "mnuFilePrintOptions",
                              "mnuOptionResults", "mnuFilePrint", "mnuFilePrintSetup", "mnuOptionsCreateGraph"})
        w.state.userClicked({entry, -1});
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"kuda new 1", "kuda new 2", "kuda open 1", "kuda open 2",
                                                       "printOptions", "results", "print"}));
    view.calls.clear();
    for (const char* entry : {"mnuWindowCascade", "mnuWindowTile", "mnuWindowArrange"}) w.state.userClicked({entry, -1});
    // These three go to the main window's view, not to the separate windows that the calls above
    // are recorded for.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"cascade", "tile", "arrange"}));
}

TEST_F(MainWindowTest, UserDataChangesTheProjectsUnitSetIdentifierOnly) {
    MDIDrev& w = mainWindow();
    ASSERT_TRUE(w.Form_Load());
    w.CurrentProject = brackishProject("Plant A");
    const double flow = w.CurrentProject->Proj_Cases()->Item(1)->WaterFed()->Flow()->Value();
    // The preferences window works through the shared state: it sets the unit index there, and the
    // command copies it to the project when the window is closed.
    windows.onPreferences = [] { rules::state().UnitIndex = 3; };
    w.state.userClicked({"mnuOptionsPreferences", -1});
    EXPECT_EQ(windows.calls, std::vector<std::string>{"preferences"});
    EXPECT_EQ(w.CurrentProject->Unit()->ID(), 3);
    EXPECT_EQ(w.CurrentProject->Flow_Unit_Idx(), storage::fuGpm);
    // Compared for exact equality: the flow unit stays gpm and the flow is not converted, so the
    // number must be the same.
    EXPECT_EQ(w.CurrentProject->Proj_Cases()->Item(1)->WaterFed()->Flow()->Value(), flow);
}

TEST_F(MainWindowTest, ClosingStoresTheWindowValuesUnlessCancelled) {
    MDIDrev& w = mainWindow();
    ASSERT_TRUE(w.Form_Load());
    w.CurrentProject = brackishProject("Plant A");
    rules::state().ProjChanged = true;
    prompts.answer(MsgResult::Cancel);
    EXPECT_FALSE(w.Form_QueryUnload());
    // The default comes back, so the cancelled closing has stored nothing. The project also keeps
    // its change mark.
    EXPECT_EQ(GetRegistryValue(kWindowSection, "Width", "none"), "none");
    EXPECT_TRUE(rules::state().ProjChanged);

    rules::state().ProjChanged = false;
    // The order is window state, top, left, height, width, as the values below show. Height
    // carries a fraction to show that it is stored without rounding.
    view.place = {2, 300, 450, 9000.5, 12000};
    EXPECT_TRUE(w.Form_QueryUnload());
    EXPECT_EQ(GetRegistryValue(kWindowSection, "WindowState", ""), "2");
    EXPECT_EQ(GetRegistryValue(kWindowSection, "Top", ""), "300");
    EXPECT_EQ(GetRegistryValue(kWindowSection, "Left", ""), "450");
    EXPECT_EQ(GetRegistryValue(kWindowSection, "Height", ""), "9000.5");
    EXPECT_EQ(GetRegistryValue(kWindowSection, "Width", ""), "12000");
    // The tiling mark was not stored beforehand; closing writes it as 0.
    EXPECT_EQ(GetRegistryValue(kWindowSection, "AutoTile", ""), "0");
}

TEST_F(MainWindowTest, StandInsSayWhatIsNotAvailable) {
    main_window::UnavailableWindows standIn;
    MDIDrev& w = mainWindow();
    standIn.showResults(w);
    standIn.exportKuda(w, true, 1);
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{
                                   "Showing the reports of a case is not available in this version of DREV.",
                                   "The KUDA workbook export is not available in this version of DREV."}));
    // In the welcome window's place, a new project in the entry form.
    standIn.showWelcome(w);
    ASSERT_EQ(entryForm.shown.size(), 1u);
    // One case, unlike the project after a load, which has none: the entry form is given something
    // to edit.
    EXPECT_EQ(entryForm.shown[0]->Proj_Cases()->Count(), 1);
}

// Each tick of the timer moves the picture on by one cell and goes from cell 8 back to 0. Nine
// cells and ten ticks from cell 3 therefore end on cell 3 again.
TEST(AboutBox, AnimationRunsThroughNineCellsFromCellThree) {
    // The company name is shared state that Form_Load reads, so it is set before the load. The
    // second form picks up the later name in the same way.
    rules::state().CompanyName = "";
    int closed = 0;
    main_window::AboutForm about([&] { ++closed; });
    about.Form_Load();
    EXPECT_EQ(about.state.text("lblCompany"), "");   // empty company, empty line
    EXPECT_EQ(about.state.text("lblVersion"), "Version 6.0.1");
    EXPECT_EQ(about.state.text("frmAbout"), "About DREV");
    std::vector<int> cells;
    for (int k = 0; k < 10; ++k) {
        about.Timer1_Timer();
        cells.push_back(about.state.at("Picture1").value);
    }
    EXPECT_EQ(cells, (std::vector<int>{3, 4, 5, 6, 7, 8, 0, 1, 2, 3}));
    rules::state().CompanyName = "Marsk Water";
    // Made without a callback, so a form can be used without being told what to do on closing.
    main_window::AboutForm second;
    second.Form_Load();
    EXPECT_EQ(second.state.text("lblCompany"), "Marsk Water");
    about.state.userClicked({"OK", -1});
    // The OK button runs the callback given at construction, once for the one click.
    EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace drev::rules::testing
