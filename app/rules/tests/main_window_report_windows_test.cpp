// The report windows' rules: the Results command, a report window's load, caption,
// toolbar and activation, and printing the active report.
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include "drev/rules/main_window/report_windows.h"
#include "drev/rules/settings/report_identity.h"
#include "drev/test/main_window_test_support.h"
#include "drev/test/report_pages.h"

namespace drev::rules::testing {
namespace {

using main_window::ReportKind;
using main_window::ReportWindow;

// A report window's widgets: what it was told, in order.
class FakeReportView : public main_window::ReportWindowView {
public:
    void Navigate(const std::string& file) override {
        // The call is recorded before the failure is raised, so a test still sees the attempt when
        // the navigation fails.
        calls.push_back("navigate " + file);
        if (failNavigate) raise(err::FileNotFound, "no browser");
    }
    void GoBack() override { calls.push_back("back"); }
    void GoForward() override { calls.push_back("forward"); }
    // Records the call and then raises on each use, so the toolbar test shows that an error of the
    // view does not leave the button's handler.
    void Refresh() override {
        calls.push_back("refresh");
        raise(err::FileAccess, "the page cannot be read again");
    }
    void GoHome() override { calls.push_back("home"); }
    // A fixed page name. The window takes its caption from it once the download is reported
    // complete; until then the caption is the file's path.
    std::string LocationName() const override { return "Detailed report of Case 1"; }
    void SetCaption(const std::string& caption) override { captions.push_back(caption); }

    std::vector<std::string> calls, captions;
    bool failNavigate = false;
};

// The main window's report windows: made and loaded on first use, with their state.
class FakeReportHost : public main_window::ReportWindowHost {
public:
    // Makes a window on the first request for its kind and hands back the same one afterwards. The
    // request is recorded before the failure check, so a failing host still shows in calls what
    // was asked of it.
    ReportWindow& Window(ReportKind kind) override {
        calls.push_back(std::string("window ") + main_window::ReportFormName(kind));
        // Zero in failWith means that no failure is wanted. The error is raised before the map is
        // touched, so a failed request leaves no half-made entry in windows.
        if (failWith) raise(failWith, "the window cannot be made");
        auto found = windows.find(kind);
        if (found == windows.end()) {
            // The view is made first because the window is constructed with a reference to it.
            // mainWindow must be set by then, which the fixture's SetUp sees to; it is
            // dereferenced here without a check.
            auto& made = windows[kind];
            made.view = std::make_unique<FakeReportView>();
            made.window = std::make_unique<ReportWindow>(kind, *made.view, *mainWindow);
            // The load runs here, once for a kind. A second Results command therefore finds the
            // window in the map and navigates no further, which the tests check by counting the
            // view's calls.
            made.window->Form_Load();
            found = windows.find(kind);
        }
        return *found->second.window;
    }
    // The lookup throws for a kind that has no window yet, so the rules must ask for the window
    // before they ask about its state. SetNormal needs the same order.
    bool IsMinimized(ReportKind kind) const override { return windows.at(kind).minimized; }
    void SetNormal(ReportKind kind) override {
        calls.push_back(std::string("normal ") + main_window::ReportFormName(kind));
        windows.at(kind).minimized = false;
    }
    void Show(ReportKind kind) override { calls.push_back(std::string("show ") + main_window::ReportFormName(kind)); }
    void BringToFront(ReportKind kind) override { calls.push_back(std::string("front ") + main_window::ReportFormName(kind)); }
    void PlaceAtLeftEdge(ReportKind kind) override { calls.push_back(std::string("left ") + main_window::ReportFormName(kind)); }

    // The order of the members matters: they are destroyed in reverse, so the window goes before
    // the view it refers to.
    struct Made {
        std::unique_ptr<FakeReportView> view;
        std::unique_ptr<ReportWindow> window;
        bool minimized = false;
    };
    std::map<ReportKind, Made> windows;
    std::vector<std::string> calls;
    // An error number to raise at the next request for a window, or 0 to work normally. It stays
    // in force until a test sets it back.
    long failWith = 0;
    MDIDrev* mainWindow = nullptr;
};

// Gives a test a loaded main window with a one-case project and a host that makes report windows
// for it. A test first calls results() to name the case's reports and, where wanted, write them,
// and then runs a command against the host.
class ReportWindowsTest : public ShellTest {
protected:
    // The load comes first because it puts an empty project into the window; the project assigned
    // before it would be lost. The view's calls are cleared last, so that the intro and centring
    // of the load do not count in the tests.
    void SetUp() override {
        ShellTest::SetUp();
        MDIDrev& w = mainWindow();
        ASSERT_TRUE(w.Form_Load());
        w.CurrentProject = brackishProject("Reports");
        host.mainWindow = &w;
        view.calls.clear();
    }
    // The case's report names (without extension) and, when asked, their files as a run of
    // the case writes them (with its identity).
    void results(const std::string& detailed, bool detailedFile, const std::string& overview, bool overviewFile) {
        auto item = window->CurrentProject->Proj_Cases()->Item(1);
        item->ResultFileName(detailed);
        item->ResultOverviewFileName(overview);
        // The identity joins three things: the project file as referred to from the report's
        // folder, the case number and the calculation's mark. The case is given the same mark
        // below, so the file on disk and the case agree; a report with another identity is turned
        // down.
        const ReportIdentity identity{
            ProjectReference(std::filesystem::path(GetResultsHtmlName(detailed)).parent_path(), storage::state().ProjectFile),
            item->ItemNum(), "run"};
        item->ResultCalculation(identity.calculation);
        for (const auto& [name, file, title] : {std::tuple{detailed, detailedFile, "Detailed"}, std::tuple{overview, overviewFile, "Overview"}}) {
            // With the flag off the case still records the name but no file is written, which is
            // the state after a report has been deleted from disk.
            if (!file) continue;
            const std::string page = drev::test::writeStylesheetPage(GetResultsHtmlName(name), "Reports", "1",
                                                                     std::string("DREV") + title + "EN.xslt");
            // Opening the stream empties the file, so the page with the identity replaces the
            // plain page that the helper wrote under the same name.
            std::ofstream(GetResultsHtmlName(name)) << WithReportIdentity(page, identity);
            rules::state().UnsavedReports.emplace_back(GetResultsHtmlName(name), identity);
        }
    }

    FakeReportHost host;
};

// The extension is added only where ".htm" occurs nowhere in the name, in upper or lower case. So
// "Case01" becomes "Case01.html", while "x.htm.bak" is kept although it ends otherwise.
TEST(ResultsHtmlNameTest, NamesHoldingHtmInAnyCaseAreKept) {
    EXPECT_EQ(GetResultsHtmlName("C:/Reports/Case01"), "C:/Reports/Case01.html");
    EXPECT_EQ(GetResultsHtmlName("/tmp/Case01.HTM"), "/tmp/Case01.HTM");
    EXPECT_EQ(GetResultsHtmlName("/tmp/case.Html"), "/tmp/case.Html");
    EXPECT_EQ(GetResultsHtmlName("/tmp/x.htm.bak"), "/tmp/x.htm.bak");   // ".htm" anywhere
    // An empty name still comes back as ".html". A caller cannot tell from the result that a case
    // has no report and has to look at the name itself first.
    EXPECT_EQ(GetResultsHtmlName(""), ".html");
}

// The fixture's case has no report names, since results() is not called. The message is the whole
// effect: the host is not asked for a window.
TEST_F(ReportWindowsTest, CaseNeverCalculatedSaysResultsAreNotAvailableAndOpensNothing) {
    main_window::ShowResults(*window, host);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Results are not available. ");
    EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::OK);
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::None);
    EXPECT_EQ(prompts.messages[0].title, "DREV v2.0");
    EXPECT_TRUE(host.calls.empty());
    // A name of blanks only is no name.
    window->CurrentProject->Proj_Cases()->Item(1)->ResultFileName("   ");
    main_window::ShowResults(*window, host);
    // The first message is still in the list, so two means that the blank name gave exactly one
    // more.
    EXPECT_EQ(prompts.messages.size(), 2u);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ReportWindowsTest, DeletedDetailedReportSaysResultsAreNotAvailableAndOpensNothing) {
    // The overview exists and the detailed report does not. The detailed one decides: without it
    // neither window is opened and nothing is tiled.
    results(folder.file("Gone01"), false, folder.file("Gone01Overview"), true);
    main_window::ShowResults(*window, host);
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Results are not available. "});
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(view.calls.empty());
}

// The case records reports that another project file (or a project not saved, another
// program's) wrote under the same name, as after a Save As: they are not this case's
// results, and a report that names another file is told as such.
TEST_F(ReportWindowsTest, AnotherProjectFilesReportIsNoResultOfThisCase) {
    const std::string otherFiles =
        "Results are not available. The reports on disk under this case's names were written for another project file; "
        "calculating the case again makes this project's own reports.";
    // The first two identities name a project file, once by a full path and once by a bare name,
    // and get the longer text. The third names no file and carries case number 2, so there is no
    // other project file to speak of and the short text is given.
    for (const auto& [other, said] : {std::pair{ReportIdentity{"/elsewhere/B.drev", 1, "run"}, otherFiles},
                                      std::pair{ReportIdentity{"B.drev", 1, "run"}, otherFiles},
                                      std::pair{ReportIdentity{"", 2, "run"}, std::string("Results are not available. ")}}) {
        prompts.messages.clear();
        // Records the names without writing files; the loop below then puts the other identity's
        // pages under those same names.
        results(folder.file("Reports01"), false, folder.file("Reports01Overview"), false);
        for (const char* name : {"Reports01.html", "Reports01Overview.html"}) {
            const std::string page = drev::test::writeStylesheetPage(folder.file(name), "Reports");
            std::ofstream(folder.file(name)) << WithReportIdentity(page, other);
        }
        main_window::ShowResults(*window, host);
        EXPECT_EQ(prompts.texts(), std::vector<std::string>{said}) << other.projectFile;
        EXPECT_TRUE(host.calls.empty());
        // The lookup of a single report applies the same test: the overview file exists, yet its
        // name comes back empty because the identity is not this case's.
        EXPECT_EQ(CurrentReportFile(*window, ReportKind::Overview), "");
    }
}

TEST_F(ReportWindowsTest, BothReportsOpenRestoredShownTiledWithTheDetailedInFront) {
    results(folder.file("Reports01"), true, folder.file("Reports01Overview"), true);
    main_window::ShowResults(*window, host);
    // The overview's window is made first, but the detailed one is shown first and brought to the
    // front at the end. That last call is what leaves the detailed report on top, whatever order
    // the windows were shown in.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"window frmOverview", "window frmResults", "show frmResults",
                                                   "show frmOverview", "front frmResults"}));
    EXPECT_EQ(view.calls, std::vector<std::string>{"tile"});
    const ReportWindow& detailed = *host.windows.at(ReportKind::Detailed).window;
    const ReportWindow& overview = *host.windows.at(ReportKind::Overview).window;
    EXPECT_EQ(detailed.StartingAddress, folder.file("Reports01.html"));
    EXPECT_EQ(overview.StartingAddress, folder.file("Reports01Overview.html"));
    EXPECT_EQ(host.windows.at(ReportKind::Detailed).view->calls,
              std::vector<std::string>{"navigate " + folder.file("Reports01.html")});
    // No download has been reported complete yet, so the caption is still the path that was
    // navigated to.
    EXPECT_EQ(detailed.Caption, folder.file("Reports01.html"));

    // Minimised, then Results again: restored, not loaded again.
    host.calls.clear();
    host.windows.at(ReportKind::Detailed).minimized = true;
    host.windows.at(ReportKind::Overview).minimized = true;
    main_window::ShowResults(*window, host);
    // Each "normal" follows its own "window", since the minimised state can be asked only of a
    // window that has been made. The first run has no "normal" because new windows start
    // unminimised.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"window frmOverview", "normal frmOverview", "window frmResults",
                                                   "normal frmResults", "show frmResults", "show frmOverview",
                                                   "front frmResults"}));
    // One navigation in total, the one from the first load: restoring a window does not load its
    // page again.
    EXPECT_EQ(host.windows.at(ReportKind::Detailed).view->calls.size(), 1u);
}

TEST_F(ReportWindowsTest, NameEndingInHtmIsUsedAsItIs) {
    // The names already hold ".HTM", so the files are written and looked up under exactly these
    // names, with no second extension.
    results(folder.file("Old01.HTM"), true, folder.file("Old01Overview.HTM"), true);
    main_window::ShowResults(*window, host);
    EXPECT_EQ(host.windows.at(ReportKind::Detailed).window->StartingAddress, folder.file("Old01.HTM"));
    EXPECT_EQ(host.windows.at(ReportKind::Overview).window->StartingAddress, folder.file("Old01Overview.HTM"));
}

// The counterpart of the deleted detailed report: a missing overview does not stop the command.
// Its window is still made, but its load navigates nowhere and leaves the starting address empty.
TEST_F(ReportWindowsTest, MissingOverviewLeavesItsWindowEmptyAndCaptionedForm1) {
    results(folder.file("Half01"), true, folder.file("Half01Overview"), false);
    main_window::ShowResults(*window, host);
    const auto& overview = host.windows.at(ReportKind::Overview);
    EXPECT_EQ(overview.window->Caption, "Form1");
    EXPECT_TRUE(overview.window->StartingAddress.empty());
    EXPECT_TRUE(overview.view->calls.empty());
    EXPECT_EQ(host.calls.back(), "front frmResults");
}

TEST_F(ReportWindowsTest, ErrorsOfTheCommandShowTheirTextOrTheResultsMessageForABadFileName) {
    results(folder.file("Err01"), true, folder.file("Err01Overview"), true);
    // Error 52 is answered with the results message instead of the text raised with it. The
    // out-of-memory error that follows shows its own text.
    host.failWith = 52;
    main_window::ShowResults(*window, host);
    host.failWith = err::OutOfMemory;
    main_window::ShowResults(*window, host);
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"Results are not available. ", "the window cannot be made"}));
    // A current case that the project does not have.
    host.failWith = 0;
    // The project has one case, so number 5 does not exist. This gives a third message before a
    // window is made. The earlier failures left the map empty too, as the host raises before it
    // inserts.
    rules::state().CurCase = 5;
    main_window::ShowResults(*window, host);
    EXPECT_EQ(prompts.messages.size(), 3u);
    EXPECT_TRUE(host.windows.empty());
}

TEST_F(ReportWindowsTest, PageShownGivesItsNameAsCaptionAndToolbarKeysDriveTheBrowser) {
    results(folder.file("Nav01"), true, folder.file("Nav01Overview"), true);
    // Asking the host directly makes and loads the window without running the Results command.
    ReportWindow& w = host.Window(ReportKind::Detailed);
    FakeReportView& v = *host.windows.at(ReportKind::Detailed).view;
    w.brwWebBrowser_DownloadComplete();
    EXPECT_EQ(w.Caption, "Detailed report of Case 1");
    // Drops the navigation of the load, so that the list below holds the toolbar's calls alone.
    v.calls.clear();
    // The keys are matched with their case: "Back" goes back and "back" does nothing. "Home" comes
    // after the failing "Refresh" and still works, so the error does not spoil later buttons.
    for (const char* key : {"Back", "Forward", "Refresh", "Home", "Stop", "Search", "back", ""}) w.tbToolBar_ButtonClick(key);
    // Refresh fails in the view and is passed over; unknown keys do nothing.
    EXPECT_EQ(v.calls, (std::vector<std::string>{"back", "forward", "refresh", "home"}));
}

TEST_F(ReportWindowsTest, FailingNavigationStillCaptionsTheWindow) {
    results(folder.file("Fail01"), true, folder.file("Fail01Overview"), true);
    // Declared before the window, so that it outlives the window that refers to it.
    FakeReportView v;
    v.failNavigate = true;
    ReportWindow w(ReportKind::Overview, v, *window);
    w.Form_Load();
    // The error raised by the view does not leave Form_Load, and the caption is set all the same.
    // It is also handed to the view, exactly once.
    EXPECT_EQ(w.Caption, folder.file("Fail01Overview.html"));
    EXPECT_EQ(v.captions, std::vector<std::string>{folder.file("Fail01Overview.html")});
}

TEST_F(ReportWindowsTest, ActivatingAReportWindowEnablesThePrintCommands) {
    window->Form_Activate();   // no results: Print Results is off
    ASSERT_FALSE(window->state.at("mnuFilePrint").enabled);
    // The toolbar button is switched off by hand, so that finding it enabled below can be put down
    // to the report window's activation.
    window->state.setEnabled({"imgFilePrintButton", -1}, false);
    FakeReportView v;
    ReportWindow w(ReportKind::Detailed, v, *window);
    w.Form_Activate();
    EXPECT_TRUE(window->state.at("mnuFilePrint").enabled);
    EXPECT_TRUE(window->state.at("imgFilePrintButton").enabled);
    EXPECT_TRUE(window->state.at("mnuFilePrintSetup").enabled);
    EXPECT_FALSE(window->state.at("mnuFilePrintSetup").visible);   // hidden: enabling shows nothing
}

// The input data window has no file of its own: it opens the detailed report, Input01.html. It is
// placed before it is shown, and is neither tiled nor brought to the front.
TEST_F(ReportWindowsTest, InputDataReportOpensAtTheLeftEdgeOnTheDetailedReport) {
    results(folder.file("Input01"), true, folder.file("Input01Overview"), true);
    main_window::ShowInputData(*window, host);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"window frmInputData", "left frmInputData", "show frmInputData"}));
    EXPECT_EQ(host.windows.at(ReportKind::InputData).window->StartingAddress, folder.file("Input01.html"));
}

TEST_F(ReportWindowsTest, PrintResultsSubmitsTheActiveReportOrSaysWhyNot) {
    int asked = 0;
    main_window::PrintOutcome outcome = main_window::PrintOutcome::Printed;
    // The callback reads outcome by reference, so setting the variable before a call decides how
    // that printing ends; asked counts how often it was reached.
    auto print = [&] {
        ++asked;
        return outcome;
    };
    main_window::PrintResults(*window, print);
    EXPECT_EQ(asked, 1);
    const std::string status = window->state.text("Status");
    // The time of printing varies, so only the length and the text after the timestamp are
    // compared. The timestamp takes 19 characters, as in "2024-01-31 12:00:00", and the rest
    // starts at position 19.
    EXPECT_EQ(status.size(), std::string("2024-01-31 12:00:00 - Print job submitted.").size()) << status;
    EXPECT_EQ(status.substr(19), " - Print job submitted.");

    // Emptied so that the text of the first printing cannot be taken for one of a later call. The
    // status then stays empty through the remaining outcomes.
    window->state.setCaption({"Status", -1}, "");
    outcome = main_window::PrintOutcome::Cancelled;
    main_window::PrintResults(*window, print);
    EXPECT_EQ(window->state.text("Status"), "");
    EXPECT_TRUE(prompts.messages.empty());

    outcome = main_window::PrintOutcome::NoReportWindow;
    main_window::PrintResults(*window, print);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(window->state.text("Status"), "");

    // A printout that could not be made is told, never reported as submitted.
    outcome = main_window::PrintOutcome::Failed;
    main_window::PrintResults(*window, print);
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].text, main_window::kPrintFailedText);
    EXPECT_EQ(prompts.messages[1].icon, MsgIcon::Exclamation);
    EXPECT_EQ(window->state.text("Status"), "");

    // No printer at all: nothing is printed.
    printers.names.clear();
    main_window::PrintResults(*window, print);
    // Four calls for the four outcomes and none for this one: the printer is looked for before the
    // callback runs. The outcome is still Failed here, yet the message is the one about the
    // printer.
    EXPECT_EQ(asked, 4);
    ASSERT_EQ(prompts.messages.size(), 3u);
    EXPECT_EQ(prompts.messages[2].text, "No default printer defined");
    EXPECT_EQ(prompts.messages[2].icon, MsgIcon::Exclamation);
}

}  // namespace
}  // namespace drev::rules::testing
