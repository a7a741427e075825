#pragma once
// Which project file, case and calculation wrote a report. A report carries it in its
// head as <meta name="drev-report" content="case=N; calculation=C; project=FILE"/>, so the
// program tells its own reports from those of another project file under the same name
// without storing anything new in the project file. A project not saved yet writes an
// empty FILE; the save that gives it a file claims the reports of its calculations since
// (ClaimUnsavedReports).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace drev::rules {

struct ReportIdentity {
    // The project file as ProjectFileIdentity gives it; empty for a project not saved yet.
    std::string projectFile;
    // The case's ItemNum.
    std::int32_t caseNumber = 0;
    // The calculation: its time and a random number, new for every run.
    std::string calculation;

    // The same project file and case (whichever calculation).
    bool sameCase(const ReportIdentity& other) const {
        return projectFile == other.projectFile && caseNumber == other.caseNumber;
    }
    bool operator==(const ReportIdentity&) const = default;
};

// A project file's name as reports record it: absolute, with links and "." and ".."
// resolved as far as the file exists; empty for none.
std::string ProjectFileIdentity(const std::string& projectFile);

// A new calculation's mark: the time (UTC, to the second) and a random number.
std::string NewCalculationMark();

// The identity a report file carries; none for a file without one (a report of an earlier
// version, a file that is no report, one that cannot be read).
std::optional<ReportIdentity> ReadReportIdentity(const std::filesystem::path& report);

// An HTML report's text with the identity in its head (after "<head…>", else after
// "<html…>", else at the start); an identity it carried already is replaced.
std::string WithReportIdentity(const std::string& html, const ReportIdentity& identity);

// How a file stands to a case's reports.
enum class ReportOwner {
    Own,        // it carries the identity of this project file and case
    Another,    // it carries another project file's or case's identity
    Unmarked,   // it carries none (an earlier version's report, or no report at all)
};
ReportOwner OwnerOf(const std::filesystem::path& report, const ReportIdentity& theCase);

// The file of a recorded report name: the name itself when it contains ".htm" (any letter
// case), otherwise the name & ".html".
std::string GetResultsHtmlName(const std::string& name);

}  // namespace drev::rules
