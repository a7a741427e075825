// The entry form's life: loading on a project, activating, closing and releasing, the
// version message and the File and Help menus.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>

#include "case_tab_test_support.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/configuration/configuration_tab.h"

namespace drev::rules::testing {
namespace {

using ::testing::ElementsAre;

// Takes an entry form from its creation through loading, activation and closing to the release of
// its objects. Events arrive either as clicks through state().userClicked or as direct calls of
// the form's event methods. What the form asks of the main window goes through its links, which
// the tests replace with recording functions, and prompts keeps the messages shown and supplies
// the answers. The values in rules::state() do not belong to one form, so a test sets them before
// load, and a test with several starting points makes a new frmEntry for each.
class FormLifeCycleTest : public EntryFormTest {};

TEST_F(FormLifeCycleTest, ProjectWithoutCasesOpensWithOneCaseOnTheProjectTab) {
    auto project = std::make_shared<model::cDREVProject>();
    // A number other than the usual first one, so that finding it as the new case's Parent_ID
    // shows it was taken from the project.
    project->ID(7);
    load(project);

    auto cases = project->Proj_Cases();
    ASSERT_EQ(cases->Count(), 1);
    auto first = cases->Item(1);
    EXPECT_EQ(first->ItemNum(), 1);
    EXPECT_EQ(first->Parent_ID(), 7);
    EXPECT_EQ(first->SpareSalts(), storage::state().SpareSalts) << "the salt list is shared, not copied";
    EXPECT_EQ(first->System()->Passes()->Count(), 0) << "a copy of a new system";
    // The case must get a system of its own. If it held the template itself, every entry in the
    // case would also change what later cases are copied from.
    EXPECT_NE(first->System(), form->SystemTemplate);
    EXPECT_EQ(rules::state().CurCase, 1);
    EXPECT_THAT(items(rules::form::entry_window::CaseList), ElementsAre("1"));
    EXPECT_EQ(text(rules::form::entry_window::CaseList), "1");
    EXPECT_EQ(tab(), form::TabProjectInfo);
    EXPECT_TRUE(form->FormLoaded);
    EXPECT_FALSE(rules::state().ProjChanged);
    EXPECT_FALSE(form->CalcDone);
    EXPECT_FALSE(form->ScalingShown);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(FormLifeCycleTest, LoadShowsTheProjectAndLeavesItUnchanged) {
    auto project = defaultProject(2);
    project->Proj_Info("Well field 3");
    // A name the configuration does not give to this unit set, so the load has to replace it for
    // the check to hold.
    project->Unit()->RName("stale name");
    rules::state().ProjChanged = false;
    // Position 2 exists among the two cases, so load has to keep it and not fall back to the first
    // case.
    rules::state().CurCase = 2;
    load(project);

    EXPECT_EQ(text(rules::form::entry_window::ProjectName), "Plant A");
    EXPECT_EQ(text(rules::form::project_info_tab::ProjectInformation), "Well field 3");
    EXPECT_EQ(text(rules::form::project_info_tab::AnalystName), "Ana Ruiz");
    EXPECT_EQ(text(rules::form::project_info_tab::CompanyName), "Marsk Water");
    EXPECT_EQ(project->Unit()->RName(), storage::cDREVMain().GetDescName(storage::state().UnitSetList, 1))
        << "the unit set's name comes from the configuration";
    EXPECT_EQ(text(rules::form::project_info_tab::UnitSet), project->Unit()->RName());
    EXPECT_THAT(items(rules::form::entry_window::CaseList), ElementsAre("1", "2"));
    EXPECT_EQ(text(rules::form::entry_window::CaseList), "2");
    EXPECT_EQ(rules::state().CurCase, 2);
    EXPECT_EQ(text(rules::form::configuration_tab::MaxPasses), "2") << "the largest number of passes";
    EXPECT_EQ(tab(), form::TabProjectInfo);
    EXPECT_FALSE(state().at("mnuCalRun").enabled) << "the project tab offers no run";
    EXPECT_FALSE(rules::state().ProjChanged) << "loading wrote into the project, yet it counts as unchanged";
    // The pass flows' entry orders start as recovery 1, feed flow 2, permeate flow 3.
    auto& rules = form->system().rules();
    // The order arrays are indexed by pass number, which leaves slot 0 without a pass.
    for (int pass : {1, 2}) {
        EXPECT_EQ(rules.RecoveryOrder[pass], 1);
        EXPECT_EQ(rules.FeedFlowOrder[pass], 2);
        EXPECT_EQ(rules.PermeateFlowOrder[pass], 3);
    }
    EXPECT_EQ(rules.FeedFlowOrder[0], 0) << "the slot of no pass";
}

// A change made before the form opened (an edit, or a calculation that closed the form)
// still asks to be saved after the form was shown again; loading adds no change of its own,
// also when it writes into the project (a first case for a project without one).
TEST_F(FormLifeCycleTest, LoadKeepsTheChangedFlagAsItWas) {
    // Runs four combinations. The rounds that start unchanged would catch a load that sets the
    // flag, those that start changed a load that clears it.
    for (const bool changedBefore : {false, true}) {
        for (const int cases : {0, 2}) {
            form = std::make_unique<frmEntry>();
            // Set after the new form is made and before load, so that the comparison covers the
            // load alone.
            rules::state().ProjChanged = changedBefore;
            load(cases == 0 ? std::make_shared<model::cDREVProject>() : defaultProject(cases));
            EXPECT_EQ(rules::state().ProjChanged, changedBefore) << cases << " cases, changed before: " << changedBefore;
        }
    }
}

// Starts from the reverse order and expects load to restore recovery 1, feed flow 2, permeate flow
// 3. Feed flow is 2 in both, so the outcome rests on the other two.
TEST_F(FormLifeCycleTest, LoadSetsTheEntryOrdersOfThePassFlows) {
    auto& rules = form->system().rules();
    for (int pass : {1, 2}) {
        rules.PermeateFlowOrder[pass] = 1;
        rules.FeedFlowOrder[pass] = 2;
        rules.RecoveryOrder[pass] = 3;
    }
    load(defaultProject(1));
    for (int pass : {1, 2}) {
        EXPECT_EQ(rules.RecoveryOrder[pass], 1) << pass;
        EXPECT_EQ(rules.FeedFlowOrder[pass], 2) << pass;
        EXPECT_EQ(rules.PermeateFlowOrder[pass], 3) << pass;
    }
}

TEST_F(FormLifeCycleTest, CurrentCaseOutsideTheCasesBecomesTheFirst) {
    // With two cases these are the position just below the first, the one just past the last, and
    // a negative one.
    for (int start : {0, 3, -2}) {
        form = std::make_unique<frmEntry>();
        // CurCase outlives the form, and the previous round left it at 1, so each round has to set
        // its own start before load.
        rules::state().CurCase = static_cast<std::int16_t>(start);
        load(defaultProject(2));
        EXPECT_EQ(rules::state().CurCase, 1) << start;
        EXPECT_EQ(text(rules::form::entry_window::CaseList), "1") << start;
    }
}

// The case list shows the cases' numbers, while CurCase is a position in the collection. Here the
// numbers are 2 and 3, so position 1 exists but no entry reads 1. The form then shows the first
// entry, 2, and CurCase stays 1.
TEST_F(FormLifeCycleTest, CurrentCaseNotListedBecomesTheFirstListedCase) {
    auto project = defaultProject(2);
    project->Proj_Cases()->Item(1)->ItemNum(2);
    project->Proj_Cases()->Item(1)->Note("numbered two");
    project->Proj_Cases()->Item(2)->ItemNum(3);
    rules::state().CurCase = 1;
    load(project);
    EXPECT_EQ(text(rules::form::entry_window::CaseList), "2");
    EXPECT_EQ(rules::state().CurCase, 1) << "the case numbered 2 stands at position 1";
    EXPECT_EQ(text(rules::form::project_info_tab::CaseNote), "numbered two");
}

TEST_F(FormLifeCycleTest, DatedLabelHoldsTheVersionMessageHidden) {
    load(defaultProject(1));
    const auto& label = state().at("LabelDatedMessage");
    EXPECT_FALSE(label.visible);
    EXPECT_EQ(label.text, editing().VersionMessage);
    // The date is not fixed, so the text is matched by its shape. The day has no leading zero: 5
    // and 15 match, 05 does not. regex_match compares the whole text, so anything before or after
    // the message fails too.
    const std::regex message(
        "DREV Version 2\\.0 Revision 0 was created on "
        "(Sunday|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday), "
        "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [1-9][0-9]? [0-9]{4}\r\n"
        "Click here to check for updates to improve the interface and/or refine the accuracy of calculations "
        "based on on-going studies\\.");
    EXPECT_TRUE(std::regex_match(label.text, message)) << label.text;
}

TEST_F(FormLifeCycleTest, PermeateTubeOptionShownOnlyWithItsComponent) {
    for (bool installed : {false, true}) {
        form = std::make_unique<frmEntry>();
        // Has to be set before load, since the visibility is checked right after it.
        rules::state().HasPWTdPComponent = installed;
        load(defaultProject(1));
        EXPECT_EQ(state().at("chkPWTdP").visible, installed);
    }
}

// Units 0 and 1 both count as Celsius, and 2 is Fahrenheit. Load only sets captions and options to
// match; the stored temperature is taken to be in the project's unit already.
TEST_F(FormLifeCycleTest, TemperatureUnitOfTheProjectChoosesTheCaptionsWithoutConverting) {
    struct Case {
        std::int16_t unit;
        const char* caption;
        int option;
    };
    for (const Case& c : {Case{2, "F", 1}, Case{1, "C", 0}, Case{0, "C", 0}}) {
        form = std::make_unique<frmEntry>();
        // The five captions are declared before load, so that they are there when it writes the
        // unit to them.
        state().declareArray("lblTempUnit", form::ControlKind::Label, 0, 4);
        auto project = defaultProject(1);
        project->Temperature_Unit(c.unit);
        auto blend = project->Proj_Cases()->Item(1)->WaterFed();
        // Remembered before load and compared exactly, since even a conversion there and back
        // could leave a rounding difference.
        const double before = blend->Temperature()->Value();
        load(project);
        for (int k = 0; k <= 4; ++k) EXPECT_EQ(text("lblTempUnit", k), c.caption) << c.unit;
        EXPECT_EQ(state().at("optTempUnit", c.option).value, 1) << c.unit;
        // 1 - c.option is the other button of the pair: option 1 (Fahrenheit) gives 0 (Celsius),
        // and the reverse.
        EXPECT_EQ(state().at("optTempUnit", 1 - c.option).value, 0) << c.unit;
        EXPECT_EQ(blend->Temperature()->Value(), before) << c.unit;
    }
}

// Activation has two outcomes. Without a completed load the form marks itself unloaded and calls
// the unload link; after a load it stays open and fills in the hint and the tool tips.
TEST_F(FormLifeCycleTest, ActivationSetsToolTipsAndTheHintOrUnloadsAnUnloadedForm) {
    bool closed = false;
    editing().links.unload = [&] { closed = true; };
    editing().Form_Activate();
    EXPECT_TRUE(editing().Unloaded);
    EXPECT_TRUE(closed) << "a form whose load did not finish closes itself";

    // The first form is now unloaded, so the second outcome needs a new one.
    form = std::make_unique<frmEntry>();
    load(defaultProject(1));
    editing().Form_Activate();
    EXPECT_FALSE(editing().Unloaded);
    EXPECT_EQ(text(rules::form::entry_window::ProjectNameHint), "To run calculation, you must enter a project name in the box");
    EXPECT_EQ(state().at(rules::form::project_info_tab::AnalystName).toolTip, "Enter your name.");
}

// Closing with the close control (and File/Close, which behaves alike).
struct CloseCase {
    bool changed;
    std::optional<MsgResult> answer;   // nothing: no question asked
    bool cancelled;
    // The flag's value once the form has dealt with the closing. No clears it, Cancel keeps it.
    // After Yes it is still set here, because the form leaves it alone and the test's save link
    // only counts.
    bool changedAfter;
    bool saved;
};

// Runs the four rows through both ways of closing. An unchanged project closes without a question;
// a changed one asks once, saves only on Yes and stays open only on Cancel.
TEST_F(FormLifeCycleTest, CloseControlAsksOnlyForAChangedProject) {
    const CloseCase cases[] = {
        {false, std::nullopt, false, false, false},
        {true, MsgResult::No, false, false, false},
        {true, MsgResult::Cancel, true, true, false},
        {true, MsgResult::Yes, false, true, true},
    };
    for (bool throughMenu : {false, true}) {
        for (const CloseCase& c : cases) {
            form = std::make_unique<frmEntry>();
            load(defaultProject(1));
            // The messages outlast the form, so those of an earlier round must go before this
            // round's are counted.
            prompts.messages.clear();
            int saves = 0;
            editing().links.saveCurrentProject = [&](const std::shared_ptr<model::cDREVProject>& project) {
                EXPECT_EQ(project, form->CurrentProject);
                ++saves;
            };
            rules::state().ProjChanged = c.changed;
            // The answer has to be waiting before the form is closed, as the question is asked
            // during that call.
            if (c.answer) prompts.answer(*c.answer);
            bool cancelled = false;
            if (throughMenu) {
                state().userClicked(form::ControlId{"mnuFileClose", -1});
                // The menu returns no cancel flag, so a form that is still loaded counts as
                // cancelled.
                cancelled = !editing().Unloaded;
            } else {
                // This asks only whether the form may close; the result comes back in the first
                // argument.
                editing().Form_QueryUnload(cancelled, form::kUnloadByCloseControl);
            }
            const std::string what = std::string(throughMenu ? "File/Close " : "close control ") +
                                     (c.changed ? "changed" : "unchanged");
            EXPECT_EQ(cancelled, c.cancelled) << what;
            EXPECT_EQ(rules::state().ProjChanged, c.changedAfter) << what;
            EXPECT_EQ(saves, c.saved ? 1 : 0) << what;
            if (c.answer) {
                ASSERT_EQ(prompts.messages.size(), 1u) << what;
                EXPECT_EQ(prompts.messages[0].text, "The project has been changed. Do you want to save your project?");
                EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNoCancel);
            } else {
                EXPECT_TRUE(prompts.messages.empty()) << what;
            }
        }
    }
}

// The project is marked as changed, so a question would be due if the user closed the form.
// Neither route may ask, and neither may clear the flag, or the change would be lost to the later
// question.
TEST_F(FormLifeCycleTest, ClosingFromCodeAndExitNeverAsk) {
    load(defaultProject(1));
    rules::state().ProjChanged = true;
    bool cancelled = false;
    editing().Form_QueryUnload(cancelled, form::kUnloadFromCode);
    EXPECT_FALSE(cancelled);
    state().userClicked(form::ControlId{"mnuExit", -1});
    EXPECT_TRUE(editing().Unloaded);
    EXPECT_TRUE(rules::state().ProjChanged) << "the main window asks later";
    EXPECT_TRUE(prompts.messages.empty());
}

// Every link appends a word of its own to one list, so the comparison checks both that each
// command reaches the right link and that it does so once, in the order of the clicks.
TEST_F(FormLifeCycleTest, MainWindowCommandsAndTheLinkGoToTheirLinks) {
    load(defaultProject(1));
    std::vector<std::string> calls;
    editing().links.fileNew = [&] { calls.push_back("new"); };
    editing().links.fileOpen = [&] { calls.push_back("open"); };
    editing().links.fileSaveAs = [&] { calls.push_back("save as"); };
    editing().links.saveCurrentProject = [&](const auto&) { calls.push_back("save"); };
    editing().links.openAddress = [&](const std::string& address) { calls.push_back(address); };
    for (const char* menu : {"mnuFileNew", "mnuFileOpen", "mnuFileSave", "mnuFileSaveAs", "LabelHalvornURL"})
        state().userClicked(form::ControlId{menu, -1});
    EXPECT_THAT(calls, ElementsAre("new", "open", "save", "save as", form::kMakerWebAddress));
    // None of these commands closes the form by itself, New and Open included.
    EXPECT_FALSE(editing().Unloaded);
}

// Clicks twice on the same form, before and after the file exists. The second click must find it,
// so the form has to look for the file at each click and not once at load.
TEST_F(FormLifeCycleTest, HelpOpensAnExistingFileOrSaysItIsMissing) {
    load(defaultProject(1));
    std::vector<std::string> opened;
    editing().links.showHelp = [&](const std::string& file) { opened.push_back(file); };
    const std::filesystem::path help = locateDataFolderWithoutHelp();
    state().userClicked(form::ControlId{"mnuHelpContent", -1});
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, help.string() + " HELP file not found.");
    EXPECT_TRUE(opened.empty());

    std::filesystem::create_directories(help.parent_path());
    // The unnamed stream is destroyed at the end of this statement, which writes and closes the
    // file before the next click.
    std::ofstream(help) << "help";
    state().userClicked(form::ControlId{"mnuHelpContent", -1});
    EXPECT_THAT(opened, ElementsAre(help.string()));
    // Still one message: the second click opened the help without complaining again.
    EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(FormLifeCycleTest, DatedLabelClickShowsTheNotice) {
    load(defaultProject(1));
    state().userClicked(form::ControlId{"LabelDatedMessage", -1});
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "Feature currently under development. Please check our web site for the latest updates.");
}

TEST_F(FormLifeCycleTest, TerminateReleasesTheFormsObjects) {
    auto project = defaultProject(1);
    load(project);
    // Given a value by hand, so that finding it empty after Form_Terminate shows a release and not
    // a field that was never filled.
    form->SavedSystem = std::make_shared<model::cDREVSys>();
    editing().Form_Terminate();
    EXPECT_FALSE(form->CurrentProject);
    EXPECT_FALSE(form->SavedSystem);
    EXPECT_FALSE(form->SystemTemplate);
    // The remaining reference is this test's own variable. A higher count would mean that
    // something of the form still holds the project and keeps it alive.
    EXPECT_EQ(project.use_count(), 1) << "the main window holds the only reference";
}

TEST_F(FormLifeCycleTest, MenuBarHasThePartsEntriesAndStates) {
    struct Menu {
        const char* name;
        const char* caption;
        const char* shortcut;
        bool visible, enabled;
    };
    // The test calls no load, so these are the entries as a new form has them; Run, for example,
    // starts disabled. Captions are compared exactly, including the & before the access key and
    // the two spaces in the reset entry. A caption of a single dash is a separator.
    const Menu menus[] = {
        {"mnuFileNew", "&New", "Ctrl+N", true, true},
        {"mnuFileOpen", "&Open", "Ctrl+O", true, true},
        {"mnuFileSave", "&Save", "Ctrl+S", true, true},
        {"mnuFileSaveAs", "Save &As ...", "Ctrl+A", true, true},
        {"mnuFileRemove", "&Remove", "Ctrl+R", false, false},
        {"mnuFileCaseSave", "Save Current &Case", "", false, false},
        {"mnuOptCaseReset", "Reset Case &Number", "", false, true},
        {"mnuOptImport", "&Import", "", false, false},
        {"mnuOptExport", "Ex&port", "", false, true},
        {"mnuOptReset", "&Reset System  Data", "", true, true},
        {"mnuOptSep2", "-", "", false, true},
        {"mnuCalRun", "&Run", "", true, false},
        {"mnuHelpContent", "Co&ntents", "", true, true},
    };
    for (const Menu& m : menus) {
        const auto& menu = state().at(m.name);
        EXPECT_EQ(menu.text, m.caption) << m.name;
        EXPECT_EQ(menu.shortcut, m.shortcut) << m.name;
        EXPECT_EQ(menu.visible, m.visible) << m.name;
        EXPECT_EQ(menu.enabled, m.enabled) << m.name;
    }
    EXPECT_EQ(state().at(rules::form::entry_window::ResetToCurrentSystem).text, "To Current System");
    EXPECT_EQ(state().at(rules::form::entry_window::ResetToDefaultSystem).text, "To Default System");
}

}  // namespace
}  // namespace drev::rules::testing
