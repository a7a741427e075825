#pragma once
// The calculate command without its window: one synchronous run that takes the current
// case of the project lent to the entry form from its feed water to its two HTML reports.
//
//   1. feed preparation   the calculation feed (the scaling tab's adjusted feed, or the raw
//                         feed: ions balanced, blended, equilibrated, its indices) goes
//                         into the system feed and the first pass feed; boron is taken out
//                         when a membrane has no boron data
//   2. engine             the case in the engine's units (°C, gpm, psig), booster passes
//                         without a pass pump pressure, the flow network and stream IDs,
//                         the runtime bridge created by "DREVrt2.DREVSysCalc" with the
//                         engine; the engine's questions go to the user
//   3. post-run           the case back in the user's units, area and flux, the warning
//                         codes, balance, indices and equilibria of the product streams,
//                         a fresh TDS for every stream inside the passes
//   4. reports            "DREVreport2.Report" fills the result document and writes the
//                         detailed and the overview report; the case records their names
//
// CalculateCase first refuses a case that holds values no plant can have (the lines of
// CheckCalculationInput), then runs them in this order under one handler: any error shows its text
// (OK, the program title), is appended to the log as "On calculation: " and the text,
// and leaves the case in the user's units (converted back once when the engine phase had
// converted it, untouched otherwise); the reports of an earlier run stay as they
// were until both new reports are complete. The phases are public for the tests and the
// benchmark; each raises its errors.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drev/base/fault_words.h"
#include "drev/base/xml.h"
#include "drev/model/types.h"
#include "drev/runtime/sys_calc.h"

namespace drev {
class UserHost;
}

namespace drev::rules {

// The feed a calculation starts from (the entry form's CalcFeedSource): 1 the adjusted
// feed of the scaling calculation, any other value the raw feed water.
inline constexpr int kAdjustedFeedSource = 1;

// The ions that take up the charge difference in every balance of the run: those of the
// case's balance chemical, "Na" and "Cl" until the form has split it.
struct BalanceIons {
    std::string cation = "Na";
    std::string anion = "Cl";
};

struct CalculationRequest {
    std::shared_ptr<model::cDREVProject> project;   // the project lent to the entry form
    std::int16_t caseNumber = 1;                     // the current case (rules::state().CurCase)
    int feedSource = 0;                              // CalcFeedSource
    BalanceIons ions;
    // The window is busy (hourglass, disabled) from the start of the run, and ready again
    // before the run ends or shows its error. Optional.
    std::function<void(bool busy)> busy;
};

// The text that starts the log entry of a failed calculation.
inline constexpr const char* kCalculationLogPrefix = "On calculation: ";

// ======== the whole command

// Runs the four phases on the request's case. True when the reports are written and
// recorded; rules::state().ProjChanged is then set. False after an error, which the user has been
// shown and which is in the log; the case is then in the user's units again, its report
// names and files are those of before, and a blend whose boron was taken out for the run
// is blended again from the feed waters.
bool CalculateCase(const CalculationRequest& request);

// A refusal or fault of the calculate command as it is told: every message names its case,
// as the input check's lines do ("Case 1, pass 1: …"); one that names none (the engine's
// "The DREV calculation engine failed to converge …") gets "Case 1: " before it.
ToldFault NamingTheCase(ToldFault fault, std::int32_t caseNumber);

// The handler's report of an error of the calculate command: the description in an
// OK-only message box, and "On calculation: " and the description in the log. A fault of
// the program is told in the user's words instead (drev/rules/settings/fault_words.h).
void ReportCalculationError(const std::string& description);

// ======== 0. before anything changes: CheckCalculationInput (drev/rules/checks/input_checks.h)

// ======== 1. feed preparation (calculation_run_feed.cpp)

// The calculation feed into the system feed (and from it into the first pass's feed):
//   adjusted feed   AcidAdded 0 when ScalingType is 0; boron out of Fed_Adjusted and then
//                   of WaterFed (the notice once) when a membrane lacks boron data;
//                   Fed_Adjusted's OH from its pH, balance and carbonate equilibrium;
//                   copied without its balanced concentrations
//   raw, ions       AcidAdded 0; each feed water balanced, blended into WaterFed; boron out
//                   (the notice) when a membrane lacks boron data; WaterFed's OH, balance,
//                   carbonate equilibrium, LSI, S&DSI and saturations; copied with its
//                   balanced concentrations, and the system feed's own TDS, LSI, S&DSI and
//                   saturations computed from them
//   raw, TDS only   AcidAdded 0; WaterFed's OH, balance and carbonate equilibrium; copied
//                   with its balanced concentrations; no boron check, index or saturation
// Temperatures are read in the project's unit. The errors that the carbonate equilibrium
// and the LSI report through their outputs are not examined. boronRemoved is set as soon
// as boron is taken out of WaterFed (also when a later step fails).
void PrepareCalculationFeed(const std::shared_ptr<model::cDREVProject>& project, std::int16_t caseNumber,
                            int feedSource, const BalanceIons& ions, bool& boronRemoved);

// The saturations, LSI and S&DSI of a water at its own temperature (held in the
// project's temperature unit); the errors the LSI reports through its outputs are not
// examined.
void CalculateWaterIndices(model::cDREVProjItem& item, std::shared_ptr<model::cWater> water,
                           std::int16_t temperatureUnit);

// WaterFed blended again from the case's feed waters, with the OH from its pH, balance
// and carbonate equilibrium that the run gave it: the blend keeps the boron of its feeds
// for the next scaling calculation. Nothing when the feed is not entered ion by ion.
void ReblendCalculationFeed(const std::shared_ptr<model::cDREVProjItem>& item, const BalanceIons& ions);

// ======== 2. engine (calculation_run.cpp)

// Each pass pump's set point the pass's permeate flow where the case holds one apart from
// both the flow and feed flow × recovery (a set point none of the program's); the case in
// the engine's units; every pass whose first stage's booster pump pressure is
// above 0 gets a pass pump pressure of 0; every pump's power 0 (the bridge writes the power
// of each pump that runs); the flow network; the stream IDs; the runtime
// bridge calculates the system and writes the results back. `results` receives the
// engine's result document; `host` answers the engine's questions (the program's prompts
// when null). The case stays in the engine's units; `inEngineUnits`, when given, is set as
// soon as the case has been converted to them.
void CalculateSystem(const std::shared_ptr<model::cDREVProjItem>& item, xml::Document& results,
                     UserHost* host = nullptr, bool* inEngineUnits = nullptr);

// After the engine (the case in the engine's units): each pass whose feed pump could not
// bring its permeate to the set point is told to `host` (the program's prompts when null)
// in the user's words: MissedSetpointNotice. A set point below the flow the pass gives
// with its feed pump at rest is refused instead (error 5 under kCalculationRefused,
// SetpointBelowRestLine): that run's pump stood at 0, which the next run would take for
// a pass without a feed pump. Returns the numbers of the passes told (their permeate flow
// is what the pump gave).
std::vector<std::int16_t> TellMissedSetpoints(const model::cDREVProject& project, model::cDREVProjItem& item,
                                              const xml::Document& results, UserHost* host = nullptr);
// In the project's flow and pressure units, the numbers as the "Configuration" tab shows
// them; the pass's flows in the engine's units. A set point beyond the pump's pressure
// limit: "Pass 1: the feed pump cannot bring the permeate flow up to its set point of
// 100 gpm: at its highest pressure, 2,000 psig, the pass gives 55.73 gpm." A permeate flow
// that steps past the set point between two pressures the search cannot part: "Pass 1: the
// feed pump cannot bring the permeate flow to its set point of 0.00010 gpm: near 5.14 psig
// the flow steps past it, from no permeate to 0.00011 gpm, and no pump pressure gives a
// flow in between; the pass gives 0.00011 gpm of its feed of 200.00 gpm. Enter a recovery
// above 0.00006 % ("Recovery", Configuration tab)."
std::string MissedSetpointNotice(const model::cDREVProject& project, model::cSystemPass& pass,
                                 const runtime::MissedSetpoint& missed);
// "Case 1, pass 1: the permeate flow of 0.0010 gpm is less than the pass gives with its
// feed pump at rest: 0.090 gpm of its feed of 200.00 gpm, driven by the boost pressure of
// its later stages. The feed pump can only raise the permeate flow from there, up to what
// it gives at its highest pressure, 2,000 psig: enter a recovery above 0.046 %
// ("Recovery"), or give the later stages less "Boost Pressure" (Configuration tab)." in
// the same units; a remedy that cannot help (a recovery of 100 %, no booster) is left out.
std::string SetpointBelowRestLine(const model::cDREVProject& project, const model::cDREVProjItem& item,
                                  model::cSystemPass& pass, const runtime::MissedSetpoint& missed);

// After the engine: a system that gives no permeate (flows in the engine's units) raises
// error 5 naming the case, before any step divides by its permeate flow.
void RequirePermeate(model::cDREVProjItem& item);

// ======== 3. post-run (calculation_run_post.cpp)

// On a case that the engine has just calculated:
//   - the case in the user's units; area and average flux of every pass and stage;
//   - every pass's DesignInfo emptied; TDS 0 (recomputed from the solutes this calculation
//     gave them when next read) on every water the run reports, before anything reads one:
//     the system's feed (not when the feed is entered as a total TDS, which keeps it),
//     permeate and concentrate, every blend and split point's waters, each pass, stage,
//     vessel and element;
//   - "ZeroFlux|" & stage into each pass's DesignInfo for every stage with an element
//     without real permeate (CheckZeroFlux); "TempLow"/"TempHigh" (the system feed's
//     temperature in °C) into the first pass's;
//   - the system's permeate and concentrate balanced, with their saturations, LSI and
//     S&DSI;
//   - per pass: concentrate and permeate balanced with their indices and carbonate
//     equilibria; the feed's balance ions and equilibrium; the design-guideline check
//     (element codes into DesignInfo, solubility codes into the concentrate's Warnings);
//     the first stage's feed balance ions and equilibrium;
//   - the system's permeate and concentrate their own carbonate equilibrium (a blended
//     product is no pass's permeate, the concentrate of two passes no pass's concentrate).
// A system without passes fails (error 9) as soon as a code is to go into the first pass.
// `inEngineUnits`, when given, is cleared as soon as the case is in the user's units again.
void CompleteCalculatedCase(const std::shared_ptr<model::cDREVProject>& project, std::int16_t caseNumber,
                            const BalanceIons& ions, bool* inEngineUnits = nullptr);

// ======== 4. reports (calculation_run_reports.cpp)

// The project name as a file name: each of ` ~ < > & @ = + | \ / ? , % becomes "_",
// control characters are dropped, and so are the dots it would begin with (which would
// hide the reports); nothing else changes.
std::string CleanResultFileName(const std::string& name);

// The base name of the case's reports: the project folder, "/", the trimmed project name
// cut to 50 characters and cleaned, and the case's ItemNum with at least two digits
// ("Plant A_B03"). An empty rules::state().ProjectDir becomes the settings' project folder (created
// when missing); a trailing separator is taken off rules::state().ProjectDir for good.
std::string ResultBaseName(const std::shared_ptr<model::cDREVProject>& project, std::int16_t caseNumber);

// storage::state().AppTitle & " ConfigDB " & the configuration's CFGID_Version. Error 5 without it.
std::string ReportVersionText();

// The old report files of a recorded name (GetResultsHtmlName of it, and the name &
// ".xml" unless it names an ".htm" file), each deleted when it is a normal file that
// carries a report's name: the case number of at least two digits, for the overview
// followed by "Overview", then ".html", ".htm" or ".xml" ("Plant A01.html",
// "Plant A01Overview.html"). The HTML file goes only when it is a report of this program
// by its content (report_identity.h, ReadProgramReport), the ".xml" file only when it is an
// earlier version's result document (an XML document whose root element is DREVresult): a
// user's file of that name stays. Never fails: a file that cannot be deleted is left.
void DeleteResultFiles(const std::string& recordedName);

// The two reports of the case: the result document through "DREVreport2.Report"
// (GenResults), the detailed report base & ".html" ("DREVDetailed" & language & ".xslt")
// and the overview base & "Overview.html" ("DREVOverview" & language & ".xslt"), the
// language rules::state().ReportLanguage ("EN" when none), each made in memory and written
// once, carrying the identity of the open project file (seen from the folder where the
// report's file lies: through a link, the folder of the file it names; ReportReference),
// the case and this calculation, sealed (report_identity.h, SealedReportText). A project
// folder that does not exist (the folder of the project file moved or renamed while the
// project is open, or that of the settings since they named it) ends the run with a
// message that names it and says what to do (File > Save As, or Options > User Data); no
// folder is made.
// The base is ResultBaseName's when the case may write both reports there, else the first
// of base & "_02", "_03" … where it may: where nothing stands, over a plain file that is a
// report of this program (by its content) of this project file that no other case records
// (or, under the base itself, one that an earlier version wrote for the project: no
// identity, the project's name in its header), and through a link only when the link
// leads to this case's own report. A link to another case's report or to anything else,
// another project's report, the user's own files and whatever else stands under a name
// stay as they are. Only when both reports are complete do they replace the files of their
// names (report::WriteReportFileIf: its permissions kept, a link kept and the file it names
// written, a read-only report refused), all together or not at all, each name checked
// again right before its report takes it: a file put there meanwhile stays, what the run
// replaced is put back and the run chooses its names again (error 75 after eight tries).
// Once both are in, the case's own earlier reports go wherever the case recorded them, with
// an earlier version's result document under the base, each checked again right before its
// removal (RemoveFileIf). The case then records ResultFileName = base,
// ResultOverviewFileName = base & "Overview" and the calculation's mark
// (ResultCalculation), and the reports wait for the next save to claim them
// (UnsavedReports). On an error a report already replaced gets its old content back (or
// goes, when it was new) while it still holds the run's, and the old names and mark stay.
// The temporaries that killed replacements of the reports left go with the next
// replacement of that name, those it proves its own (drev/base/file_replacement.h); no
// other file beside the reports is touched.
void WriteCaseReports(const std::shared_ptr<model::cDREVProject>& project, std::int16_t caseNumber);

namespace detail {
// Called right before the run checks, for the last time, a file it is about to replace or
// remove, with the file's name (tests put a file there meanwhile); none by default.
void SetBeforeReportFileCheck(std::function<void(const std::string& file)> hook);
}  // namespace detail

// How a case stands to the reports it records.
enum class CaseReportsState {
    None,           // not calculated, or its reports are gone
    Current,        // its reports, calculated from the case as it stands
    OtherDesign,    // its reports, calculated from another design of the case
    Mixed,          // its two reports come from two calculations (a run that did not end)
    ChangedSince,   // its reports, of an earlier version, calculated before its design changed
    OtherProject,   // reports under its names that were written for another project file
    OtherCase,      // reports under its names that this project file's other case wrote
    NotReport,      // under its names stands no report of this program (the user's file)
};
struct CaseReports {
    CaseReportsState state = CaseReportsState::None;
    std::string detailed;   // the files Results shows (Current only); the overview may be
    std::string overview;   // missing
};

// The reports of the case at `casePosition` as Results, Print Results and the File menu's
// cases show them. Each recorded name is looked for where it was recorded, beside the
// project file and in the project folder (a folder moved, renamed or copied whole, or
// reached by another path), and taken where a report of this program (by its content) of the
// open project file stands (report_identity.h; the previous version's reports by the
// case's number too); not when it names another case's number and that case records it
// (OtherCase). The two
// must carry one calculation, and that the case's ResultCalculation (what the file holds
// after an open; kDesignChangedMark once the case's design changed). A report of an earlier
// version without identity counts when its name is the one the case's run gives it and its
// header shows the project's name. None found: OtherProject, OtherCase or NotReport by what
// stands under the recorded name, else None.
// Reports of earlier versions (without identity, or naming the project file by its
// absolute path) carry no mark of their case's: they show the case while it records no
// mark, that is while its design has not changed since the file was written (ChangedSince
// once it has, also after a save and an open).
CaseReports FindCaseReports(const std::shared_ptr<model::cDREVProject>& project, std::int16_t casePosition);

// What Results says when the case has no reports to show: "Results are not available. ",
// and why when reports stand on the disk under its names but do not show the case as it
// stands, or are another project file's or another case's, or when what stands there is no
// report of this program.
const char* NoResultsText(CaseReportsState state);

// The report file (detailed, or the overview) of the case at `casePosition` that Results
// shows (FindCaseReports); empty when there is none.
std::string OwnReportFile(const std::shared_ptr<model::cDREVProject>& project, std::int16_t casePosition, bool overview);

// The open project was saved to `projectFile`: the reports of its calculations since it was
// opened or last saved become this file's (each still as this program wrote it).
void ClaimUnsavedReports(const std::string& projectFile);

}  // namespace drev::rules
