#pragma once
// Which project file, case and calculation wrote a report. A report carries it in its
// head as <meta name="drev-report" content="case=N; calculation=C; project=REF"/>, so the
// program tells its own reports from those of another project file under the same name.
// REF names the project file from the folder where the report's file lies (links
// followed; see ReportReference), so that a project folder moved, renamed, copied or
// reached by another path keeps its reports, a report reached through a link names the
// same file as read in its own folder, and a report that goes out to a client tells
// nothing of the disk beyond its folder.
// A project not saved yet writes an empty REF; the save that gives it a file claims the
// reports of its calculations since (ClaimUnsavedReports). The case records the mark of
// the calculation whose reports show its design (cDREVProjItem::ResultCalculation).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace drev::rules {

struct ReportIdentity {
    // The project file as ProjectReference gives it from the report's folder; empty for a
    // project not saved yet. Reports of the previous version hold the file's absolute path
    // (ProjectFileIdentity).
    std::string projectFile;
    // The case's ItemNum when it was calculated.
    std::int32_t caseNumber = 0;
    // The calculation: its time and a random number, new for every run.
    std::string calculation;

    bool operator==(const ReportIdentity&) const = default;
};

// A project file's name as reports of the previous version record it: absolute, with
// links and "." and ".." resolved as far as the file exists; empty for none.
std::string ProjectFileIdentity(const std::string& projectFile);

// How a report in `reportFolder` names the project file: the file relative to that folder
// when it lies in the folder or below it ("P.drev", "A/P.drev"; "./#1.drev" for a name
// that begins with "#"), else "#" and the SHA-256 of that relative path ("../P.drev") in
// lower-case hexadecimal, so that no path outside the report's folder is written (a way
// down that IsDownwardReference would not take, one with a backslash in a name, is written
// as a digest too). Both paths are taken with their links resolved. Empty for no file.
std::string ProjectReference(const std::filesystem::path& reportFolder, const std::string& projectFile);

// The folder where the report's file lies: a link under the report's name followed, the
// folder's own links resolved. A report names its project file from there.
std::filesystem::path ReportFolder(const std::filesystem::path& report);

// How the report `report` names the project file: ProjectReference from ReportFolder, so
// that a report written through a link names the same file from wherever it is read.
std::string ReportReference(const std::filesystem::path& report, const std::string& projectFile);

// Whether a report with that identity, under the name `report`, belongs to the project
// file `projectFile`. Only the forms the program writes name a file: a reference that
// ProjectReference gives from the report's folder (ReportFolder) or, of those going down
// from it, one that leads to the same file on the disk by another path; or, written by the
// previous version, the file's absolute path. Any other form ("../P.drev", "./P.drev",
// "A/../P.drev", a backslash, an empty name) names no file. A report reached through a
// link under its name is also read from the link's folder (a report the user moved away
// and linked back, written before it moved). A report of no file belongs to a project not
// saved yet.
bool NamesProjectFile(const ReportIdentity& identity, const std::filesystem::path& report, const std::string& projectFile);

// A reference that goes down from the report's folder as ProjectReference writes it:
// names joined by "/", none empty, "." or "..", no backslash, not absolute; a first name
// that begins with "#" behind "./" and no other "./".
bool IsDownwardReference(std::string_view reference);

// A reference of the digest form: "#" and 64 lower-case hexadecimal digits.
bool IsDigestReference(std::string_view reference);

// A path absolute, with links and "." and ".." resolved as far as it exists: two paths of
// one file give the same.
std::filesystem::path ResolvedPath(const std::filesystem::path& path);

// A reference of the previous version (an absolute path).
bool IsAbsoluteReference(const std::string& reference);

// A new calculation's mark: the time (UTC, to the second) and a random number.
std::string NewCalculationMark();

// The identity a report file carries; none for a file without one (a report of an earlier
// version, a file that is no report, one that cannot be read).
std::optional<ReportIdentity> ReadReportIdentity(const std::filesystem::path& report);

// A report of this program under a report's name, as its content tells it: a page of the
// report stylesheets (report::ReadReportPage) and the identity it carries in its head, none
// when an earlier version wrote it. The user's notes or page under that name, a folder or
// a file that cannot be read is no report.
// A report that a run of this version wrote is sealed: its identity carries the digest of
// the page around it ("; page=DIGEST", SealedReportText), and while the page is as written
// that proves it a page of the stylesheets without parsing it. A page without a seal, or
// whose seal no longer holds, is parsed whole (report::ReportPageOf).
struct ProgramReport {
    std::optional<ReportIdentity> identity;
    std::string projectName;   // as the report's header shows it; read from a page parsed (not sealed)
    bool sealed = false;       // proven by its seal
};
// The report at `report` (a link followed); none for anything that is not one.
std::optional<ProgramReport> ReadProgramReport(const std::filesystem::path& report);
// The same for a file's text, read already.
std::optional<ProgramReport> ProgramReportOf(std::string_view text);

// Whether a report without identity is one that an earlier version wrote for the project
// named `projectName`: its header shows that name (blanks around either aside).
bool IsEarlierReportOf(const ProgramReport& report, const std::string& projectName);

// An HTML report's text with the identity in its head (after "<head…>", else after
// "<html…>", else at the start); an identity it carried already is replaced, its seal kept
// (the page around it is unchanged).
std::string WithReportIdentity(const std::string& html, const ReportIdentity& identity);

// A page as the report stylesheets wrote it, with the identity of its run in its head and
// sealed (ReadProgramReport): the report a run writes, made once.
std::string SealedReportText(const std::string& page, const ReportIdentity& identity);

// The file of a recorded report name: the name itself when it contains ".htm" (any letter
// case), otherwise the name & ".html".
std::string GetResultsHtmlName(const std::string& name);

}  // namespace drev::rules
