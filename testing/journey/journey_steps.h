#pragma once
// Steps that many journeys take, each as the user takes it through the windows, and the
// checks of what the program left on disk.
#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "drev/base/xml.h"
#include "drev/test/scaling_shown.h"
#include "journey.h"

namespace drev::gui {
class FlowDiagramWidget;
}

namespace drev::program::journeys {

inline constexpr const char* kEntryForm = "drev::gui::EntryFormDialog";
inline constexpr const char* kPreferences = "drev::gui::PreferencesDialog";
inline constexpr const char* kWelcome = "drev::gui::WelcomeDialog";

// Settings of an earlier start: a user and company (no user-information window at start)
// and the journey's projects folder as the project folder.
void earlierStart(Home& home);

// The entry form once it is the window on top.
Widget entryForm(Driver& drev);

// ---- the laws of what GO shows on the "Scaling" tab (drev/test/calculation_laws.h)

// What the "Scaling" tab shows now: its grid, and its fields among `fields` (the texts of
// the form's shown fields by name), with the scaling option and the decimal separator.
test::laws::ScalingShown scalingTabShown(Driver& drev, const Widget& form,
                                         const std::map<std::string, std::string>& fields, char decimalSeparator);

// How the look at the tabs after a GO goes: `show` shows a tab by its caption and tells
// whether it came up without a message; `texts` gives the texts of the form's shown fields
// by name; `press` presses a button of the form, when it is shown and enabled, and tells
// whether it calculated without a message.
struct GoLook {
    std::function<bool(const std::string& tab)> show;
    std::function<std::map<std::string, std::string>()> texts;
    std::function<bool(const std::string& button)> press;
    char decimalSeparator = '.';
};

// After a GO on the "Scaling" tab (`button`, "cmdCalScale_0" …) that came without a
// message: the tab's figures, the "Feed" and the "Configuration" tab shown and read, then
// the "Scaling" tab shown again (which calculates again) and GO pressed again, each of
// these held to the laws of what GO shows. Every breach, in words.
std::vector<std::string> goLawBreaches(Driver& drev, const Widget& form, const std::string& button, const GoLook& look);
// The same as a journey looks: every tab and GO comes up without a message.
std::vector<std::string> goLawBreaches(Driver& drev, const Widget& form, const std::string& button);

// The user-information window of a first start: name and company typed, the folder it
// proposes kept (it must exist), OK. Returns the proposed folder. With `picture` named, the
// window as filled in is the documentation's picture of that name (documentationPicture).
fs::path answerFirstStart(Driver& drev, const std::string& name, const std::string& company,
                          const std::string& picture = "");

// The up arrow of a pair of arrows beside a count (the stage count's, the pass count's).
Widget upArrow(Driver& drev, const Widget& arrows);

// The entry form opened again from the main window's Options menu.
Widget reopenEntryForm(Driver& drev);

// File > Open of `window` (the main window or the entry form): a changed project is not
// saved, the file is typed into the file dialog; returns the entry form that opens on it.
Widget openProject(Driver& drev, const Widget& window, const fs::path& file);

// File > Open of the entry form (a changed project not saved): the file typed into the file
// dialog. The message that came instead of the project, or with it, answered OK; empty
// when the project's entry form came without one.
std::string openAsked(Driver& drev, const Widget& form, const fs::path& file);

// Waits up to 10 s for the converter program LegacyImport beside the program to run with
// this journey's home (a program that the journey's program started), ends those that
// run, and says how many there were.
int endStartedConverters(const Home& home);

// LegacyImport UPGRADE database folder: the converter beside the program run from its own
// command line, as a program of the user's session; its exit code. That it did not start
// or was ended by a signal is a journey failure that names the cause. With `messages`
// given, what the converter writes to its standard error stream goes into that file.
int convertFromCommandLine(const fs::path& database, const fs::path& folder, const fs::path& messages = {});

// The welcome window's convert button clicked ("Launching Convert Utility" answered):
// the converter program beside the program must start once (it is then ended).
void startConverterFromWelcome(Driver& drev, const Widget& welcome, const Home& home);

// Waits until a calculation started on `form` ends: true when a message stands on top
// (the form still open), false when the form has closed.
bool calculationAsks(Driver& drev, const Widget& form);

// A message on top, answered with `button`; returns its text.
std::string answerMessage(Driver& drev, const std::string& button);

// The "Configuration" tab shown, Calculation > Run, and the reports that the main window
// then shows (detailed, overview).
std::pair<fs::path, fs::path> runFromConfiguration(Driver& drev, const Widget& form);

// Calculation > Run that fails: every message of the run answered OK (the notice of a pump
// that cannot reach its set point may come before the error, and goes into `notices`);
// returns the last message, the error. The entry form stays open.
std::string failingRun(Driver& drev, const Widget& form, std::vector<std::string>* notices = nullptr);

// On the Configuration tab of the entry form, a back pressure of 3000 psig on every stage of
// pass 1 (of the one-pass sample, in psig): a design the run takes and that gives no permeate.
void enterImpossibleBackPressure(Driver& drev, const Widget& form);

// File > Exit of the main window; the save question, when it comes, answered with
// `saveAnswer`; then the program ends.
void exitProgram(Driver& drev, const std::string& saveAnswer = "No");

// File > Print Results, the print dialog answered Print (the program's printer is the PDF
// file printer: the active report goes into a PDF beside the projects); returns once the
// file `pdf` has been written completely.
void printResults(Driver& drev, const fs::path& pdf);

// With DREV_SCREENSHOT_DIR set, the first page of a printed report as the picture `name`
// in that folder (pdftoppm at 90 dpi).
void documentationPrintedPage(const fs::path& pdf, const std::string& name);

// With DREV_SCREENSHOT_DIR set, a picture of the windows for the documentation, named
// `name` in that folder (the pictures of docs/ of the program as it runs).
void documentationPicture(Driver& drev, const std::string& name);

// The numbers of two reports, equal within `relative` (dates left out); the first
// difference is named.
::testing::AssertionResult sameReportNumbers(const fs::path& first, const fs::path& second, double relative = 1e-9);

// The values of two saved projects that differ: "path = first value | second value", the
// path of element names with the position of repeated tables ("tblDREVCases[1]/...").
// Numbers differ when they differ by more than `relative` of the larger.
std::vector<std::string> differingValues(const fs::path& first, const fs::path& second, double relative = 1e-9);

// Where the flow diagram draws each part that a click selects, by its control's name
// ("ImageModule(7)"): the box of the picture's pixels where the diagram's own hit test finds
// the part, tried on a grid of `grid` pixels, and the first of those pixels. On the
// program's thread (Driver::gui).
struct DiagramPart {
    QRect box;
    QPoint first;
};
std::map<std::string, DiagramPart> flowDiagramParts(const gui::FlowDiagramWidget& picture, int grid);

// A project file of the journeys' fixtures (app/program/journeys/fixtures, README there).
fs::path journeyFixture(const std::string& name);

// The sample `sample` (data/samples) with one change to its project document, written as
// `name` into `folder`, as another program or a hand leaves such a file.
fs::path changedSample(const fs::path& folder, const std::string& sample, const std::string& name,
                       const std::function<void(xml::Document&)>& change);

// The entry form's File > Save As into `file`.
void saveAs(Driver& drev, const Widget& form, const fs::path& file);

// The values of two saved projects that differ, the design date of each save left out.
std::vector<std::string> changedBesideTheDate(const fs::path& first, const fs::path& second);

// The report files of a case of a project in a folder: base & ".html" and base &
// "Overview.html", base = folder / (name & the case number with two digits).
fs::path detailedReport(const fs::path& folder, const std::string& project, int caseNumber);
fs::path overviewReport(const fs::path& folder, const std::string& project, int caseNumber);

// The whole content of a file, byte for byte ("" when it cannot be read).
std::string contentOf(const fs::path& file);

}  // namespace drev::program::journeys
