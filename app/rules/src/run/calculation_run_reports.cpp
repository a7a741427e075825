// The reports of a calculated case: their file names, the result document and the two
// HTML files, written so that a failure leaves the reports of the last run in place.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/factory.h"
#include "drev/base/file_replacement.h"
#include "drev/base/text.h"
#include "drev/base/xml.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/run/calculation_run.h"
#include "drev/rules/settings/report_identity.h"
#include "drev/rules/settings/settings.h"
#include "drev/model/model.h"
#include "drev/report/report.h"
#include "drev/report/report_page.h"
#include "drev/storage/globals.h"

namespace drev::rules {
namespace fs = std::filesystem;

namespace {

constexpr const char* kReportsSource = "WriteCaseReports";

// The name under which the program creates the report generator.
constexpr const char* kReportProgId = "DREVreport2.Report";
constexpr std::size_t kMaxNameCharacters = 50;
// The characters that a project name may not carry into a file name.
constexpr std::string_view kReplacedCharacters = "`~<>&@=+|\\/?,%";

// What a test does right before the run checks a file for the last time.
std::function<void(const std::string&)>& beforeReportFileCheck() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

// The moment right before the last check of a file the run replaces or removes.
void lastCheckOf(const fs::path& file) {
    if (beforeReportFileCheck()) beforeReportFileCheck()(file.string());
}

// The first `count` characters of a UTF-8 text (a character is never cut in two).
std::string firstCharacters(const std::string& text, std::size_t count) {
    std::size_t characters = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const bool continuation = (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80;
        if (!continuation && characters++ == count) return text.substr(0, k);
    }
    return text;
}

// A case number with at least two digits: 7 → "07", 12 → "12", -3 → "-03".
std::string caseDigits(std::int32_t number) {
    const std::string digits = std::to_string(number < 0 ? -static_cast<std::int64_t>(number) : number);
    return (number < 0 ? "-" : "") + (digits.size() < 2 ? "0" + digits : digits);
}

bool containsHtm(const std::string& name) { return foldCase(name).find(".htm") != std::string::npos; }

// The file a report's name leads to (itself, or the file its link names) is a plain file.
bool leadsToPlainFile(const fs::path& file) {
    std::error_code error;
    return fs::is_regular_file(fs::status(file, error));
}

// A file that carries the name of a report of this program: the project name, the case
// number of at least two digits and, for the overview, "Overview", then ".html" (".htm"
// in names of earlier versions) or, for the result document of earlier versions, ".xml".
bool carriesReportName(const fs::path& file) {
    const std::string extension = foldCase(file.extension().string());
    if (extension != ".html" && extension != ".htm" && extension != ".xml") return false;
    std::string stem = file.stem().string();
    constexpr std::string_view kOverview = "Overview";
    if (stem.size() > kOverview.size() && stem.ends_with(kOverview)) stem.resize(stem.size() - kOverview.size());
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return stem.size() >= 2 && digit(stem[stem.size() - 1]) && digit(stem[stem.size() - 2]);
}

// The text of a result document that an earlier version kept beside its reports: an XML
// document whose root element is DREVresult. Any other text (the user's notes, another
// XML document, one that does not parse) is not.
bool isEarlierResultDocumentText(std::string_view text) {
    try {
        // The root's start tag stands near the start: a text without it is not parsed.
        constexpr std::size_t kHeadBytes = 16 * 1024;
        if (text.substr(0, kHeadBytes).find("<DREVresult") == std::string_view::npos) return false;
        xml::ParseLimits limits;
        limits.AllowDocumentType = false;
        limits.KeepBlankTexts = false;
        return xml::Document::parse(text, limits).root().isElementNamed("DREVresult");
    } catch (const std::exception&) {
        return false;
    }
}

// The same for the file: a plain file (no link, no folder) of such a text.
bool isEarlierResultDocument(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(file, error))) return false;
    const std::optional<std::string> text = report::ReportFileText(file);
    return text && isEarlierResultDocumentText(*text);
}

// An old file of a recorded report name that the program wrote there: a report of this
// program by its content, or under the ".xml" name an earlier version's result document.
struct OwnResultFile {
    fs::path file;
    bool resultDocument = false;
};

// Removes an old file of a recorded name when it is still what it was taken for at that
// moment (RemoveFileIf): a file put under its name meanwhile stays.
void removeOwnResultFile(const OwnResultFile& own) {
    RemoveFileIf(
        own.file,
        [&](std::string_view text) {
            return own.resultDocument ? isEarlierResultDocumentText(text) : ProgramReportOf(text).has_value();
        },
        report::MaxReportPageBytes);
}

// The old files of a recorded report name (see DeleteResultFiles): plain files that carry a
// report's name and are what the program wrote there, a report of this program by its
// content or, under the ".xml" name, an earlier version's result document; so that a name
// written into a project file by hand, or the user's own file under a report's name,
// removes nothing else.
std::vector<OwnResultFile> ownResultFiles(const std::string& recordedName) {
    std::vector<OwnResultFile> found;
    try {
        if (trim(recordedName).empty()) return found;
        const auto plainWithReportName = [](const fs::path& file) {
            std::error_code error;
            return carriesReportName(file) && fs::is_regular_file(fs::symlink_status(file, error));
        };
        const fs::path html = GetResultsHtmlName(recordedName);
        if (plainWithReportName(html) && ReadProgramReport(html)) found.push_back({html, false});
        const fs::path xml = recordedName + ".xml";
        if (!containsHtm(recordedName) && plainWithReportName(xml) && isEarlierResultDocument(xml))
            found.push_back({xml, true});
    } catch (...) {
        found.clear();
    }
    return found;
}

// ---- whose a file is

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    const bool equivalent = fs::equivalent(a, b, error);
    return error ? ResolvedPath(a) == ResolvedPath(b) : equivalent;
}

bool isPlainFile(const fs::path& file) {
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(file, error));
}

bool isLink(const fs::path& file) {
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(file, error));
}

bool nothingAt(const fs::path& file) {
    std::error_code error;
    return !fs::exists(fs::symlink_status(file, error));
}

// The HTML file of a recorded report name.
fs::path htmlOf(const std::string& recorded) { return GetResultsHtmlName(recorded); }

// A report of the open project's case, where it lies now, and the identity it carries.
struct CaseReport {
    fs::path file;
    ReportIdentity identity;
};

// The one rule of whose a file under a case's report names is, and so what the program may
// do with it: Results and the File menu's case show (FindCaseReports), a run replaces
// (mayWrite) and removes (mayRemoveEarlier), the removal of old result files and the save
// that claims a run's reports ask it, each right before it acts on the file, by the file's
// content (report_identity.h) and, for a link, by the file it leads to.
// A report is the project's when the identity it carries names the open project file
// (ProjectReference: the file seen from the report's folder, so that the folder moved,
// renamed, copied or reached by another path keeps its reports); one of the previous
// version, which names the file's absolute path, also by the case's number. A report is a
// case's when it is the project's, the case records its name and it is no other case's
// (anotherCasesReport).
class ProjectReports {
public:
    ProjectReports(const std::shared_ptr<model::cDREVProject>& project, std::int16_t casePosition)
        : project_(project), position_(casePosition), projectFile_(storage::state().ProjectFile) {}

    model::cDREVProjItem& item() const { return *project_->Proj_Cases()->Item(position_); }

    // Where a recorded name may stand for a file now: the file it names, and a file of that
    // name beside the project file and in the project folder (the reports' folder moved,
    // renamed or copied together with the project file, or reached by another path).
    std::vector<fs::path> placesOf(const std::string& recorded) const {
        std::vector<fs::path> places;
        if (trim(recorded).empty()) return places;
        const fs::path named = htmlOf(recorded);
        const auto add = [&](const fs::path& place) {
            if (std::none_of(places.begin(), places.end(), [&](const fs::path& each) { return each == place; }))
                places.push_back(place);
        };
        add(named);
        const fs::path name = named.filename();
        if (name.empty()) return places;
        if (!trim(projectFile_).empty()) add(fs::path(projectFile_).parent_path() / name);
        if (!rules::state().ProjectDir.empty()) add(fs::path(rules::state().ProjectDir) / name);
        return places;
    }

    // The identity of a report of this program (known by its content) that belongs to the
    // open project file (and, of the previous version, to this case's number); none for
    // any other file.
    std::optional<ReportIdentity> projectsIdentity(const fs::path& report) const {
        if (!leadsToPlainFile(report)) return std::nullopt;
        const std::optional<std::string> text = report::ReportFileText(report);
        return text ? projectsIdentityOf(report, *text) : std::nullopt;
    }

    // The same for the text read from the file under the name `report`.
    std::optional<ReportIdentity> projectsIdentityOf(const fs::path& report, std::string_view text) const {
        const std::optional<ProgramReport> page = ProgramReportOf(text);
        if (!page || !page->identity) return std::nullopt;
        const ReportIdentity& identity = *page->identity;
        if (!NamesProjectFile(identity, report, projectFile_)) return std::nullopt;
        // A report of no project file is the project's that is not saved yet only when one
        // of its own runs since it was made or opened wrote it (not another instance's, nor
        // that of a project left unsaved).
        const auto& unsaved = rules::state().UnsavedReports;
        if (identity.projectFile.empty() &&
            std::none_of(unsaved.begin(), unsaved.end(), [&](const auto& written) { return written.second == identity; }))
            return std::nullopt;
        if (IsAbsoluteReference(identity.projectFile) && identity.caseNumber != item().ItemNum()) return std::nullopt;
        return identity;
    }

    // Whether the file is a report that an earlier version wrote for this project: no
    // identity, and the project's name in its header.
    bool earlierVersionsReport(const fs::path& file) const {
        if (!leadsToPlainFile(file)) return false;
        const std::optional<ProgramReport> report = ReadProgramReport(file);
        return report && IsEarlierReportOf(*report, project_->Proj_Name());
    }

    // The case's report of a recorded name: the first of its places that is the project's.
    std::optional<CaseReport> locate(const std::string& recorded) const {
        for (const fs::path& place : placesOf(recorded))
            if (const std::optional<ReportIdentity> identity = projectsIdentity(place))
                return CaseReport{place, *identity};
        return std::nullopt;
    }

    // Every place of the case's recorded names that holds a report of the project that is
    // no other case's.
    std::vector<CaseReport> recordedReports() const {
        std::vector<CaseReport> found;
        for (const std::string& recorded : {item().ResultFileName(), item().ResultOverviewFileName()})
            for (const fs::path& place : placesOf(recorded))
                if (const std::optional<ReportIdentity> identity = projectsIdentity(place))
                    if (std::none_of(found.begin(), found.end(), [&](const CaseReport& r) { return sameFile(r.file, place); }) &&
                        !anotherCasesReport({place, *identity}))
                        found.push_back({place, *identity});
        return found;
    }

    // Whether another case of the project records a report that is this file (the file
    // itself, or the file a link under either name leads to).
    bool recordedByAnotherCase(const fs::path& file) const {
        auto cases = project_->Proj_Cases();
        for (std::int32_t k = 1; k <= cases->Count(); ++k) {
            if (k == position_) continue;
            auto other = cases->Item(k);
            for (const std::string& recorded : {other->ResultFileName(), other->ResultOverviewFileName()})
                for (const fs::path& place : placesOf(recorded))
                    if (!nothingAt(place) && sameFile(place, file)) return true;
        }
        return false;
    }

    // Whether a report of the project is another case's: not of this case's calculation,
    // and it names another case's number, and that case records it (the file, or through a
    // link) or stands on the calculation it carries (a copy of that case's reports). A case
    // renumbered by the removal of another keeps its reports, which name its old number:
    // they carry its calculation, and no case of that number records them or stands on it.
    bool anotherCasesReport(const CaseReport& report) const {
        if (report.identity.caseNumber == item().ItemNum() || report.identity.calculation == item().ResultCalculation())
            return false;
        auto cases = project_->Proj_Cases();
        for (std::int32_t k = 1; k <= cases->Count(); ++k) {
            auto other = cases->Item(k);
            if (k == position_ || other->ItemNum() != report.identity.caseNumber) continue;
            if (other->ResultCalculation() == report.identity.calculation) return true;
            for (const std::string& recorded : {other->ResultFileName(), other->ResultOverviewFileName()})
                for (const fs::path& place : placesOf(recorded))
                    if (!nothingAt(place) && sameFile(place, report.file)) return true;
        }
        return false;
    }

    // Whether the file is one of this case's own reports: the project's, under a name the
    // case records, and no other case's.
    bool ownRecorded(const fs::path& file) const {
        for (const CaseReport& own : recordedReports())
            if (sameFile(own.file, file)) return true;
        return false;
    }

    // A name under which the case's run may write a report:
    // - nothing stands there (a link to nothing is something);
    // - a plain file that is a report of this program (by its content) of the project that
    //   no other case records (a copy of another case's reports may go), or, under the name
    //   the run builds itself, one that an earlier version wrote for the project (no
    //   identity, the project's name in its header);
    // - a link only when the file it leads to is this case's own report: the report is
    //   written through it. A link to another case's report, to anything else, and
    //   whatever else stands there (the user's notes or page, another project's report, a
    //   folder), stay as they are.
    bool mayWrite(const fs::path& name, bool underOwnName) const {
        if (nothingAt(name)) return true;
        if (isLink(name)) return ownRecorded(name) && !recordedByAnotherCase(name);
        if (!isPlainFile(name)) return false;
        if (projectsIdentity(name)) return !recordedByAnotherCase(name);
        return underOwnName && earlierVersionsReport(name) && !recordedByAnotherCase(name);
    }

    // Whether the text read from `file` is, at the moment of its removal, an earlier report
    // of this case that a run may remove: a plain file under a report's name, the project's
    // report of this case (no other case's), and not one of the run's new reports.
    bool mayRemoveEarlier(const fs::path& file, std::string_view text, const std::string& newCalculation) const {
        if (!carriesReportName(file)) return false;
        const std::optional<ReportIdentity> identity = projectsIdentityOf(file, text);
        return identity && identity->calculation != newCalculation && !anotherCasesReport({file, *identity}) &&
               !recordedByAnotherCase(file);
    }

    // Why the places of a recorded name show the case no report (when the case's own is not
    // among them): a report of this program written for another project file (a copy saved
    // under another name, a project received) before one of this file's for another case (the
    // previous version's, by the case's number), before a file that is no report of this
    // program at all (the user's notes or page, a folder); None when nothing stands there, or
    // only reports that tell nothing of their project (of an earlier version, or of a
    // project not saved).
    CaseReportsState whyNotShown(const std::string& recorded) const {
        CaseReportsState why = CaseReportsState::None;
        const auto rank = [](CaseReportsState state) {
            switch (state) {
            case CaseReportsState::OtherProject: return 3;
            case CaseReportsState::OtherCase: return 2;
            case CaseReportsState::NotReport: return 1;
            default: return 0;
            }
        };
        for (const fs::path& place : placesOf(recorded)) {
            if (nothingAt(place)) continue;
            CaseReportsState here = CaseReportsState::NotReport;
            if (const std::optional<ProgramReport> report = leadsToPlainFile(place) ? ReadProgramReport(place) : std::nullopt) {
                here = CaseReportsState::None;
                if (report->identity && !report->identity->projectFile.empty())
                    here = NamesProjectFile(*report->identity, place, projectFile_) ? CaseReportsState::OtherCase
                                                                                   : CaseReportsState::OtherProject;
            }
            if (rank(here) > rank(why)) why = here;
        }
        return why;
    }

    const std::string& projectFile() const { return projectFile_; }

private:
    std::shared_ptr<model::cDREVProject> project_;
    std::int16_t position_;
    std::string projectFile_;
};

// The new reports give way to the old ones all together or not at all: each new report
// replaces the file of its name as every report is replaced (report::WriteReportFileIf:
// permissions and links kept), only while the run may still write there when it takes the
// name, and the content it replaced is kept until both are in place. Until then, putBack
// gives each replaced file its old content again and removes a file that was new, each
// only while it still holds the new report.
class ReportReplacement {
public:
    ReportReplacement() = default;
    ReportReplacement(const ReportReplacement&) = delete;
    ReportReplacement& operator=(const ReportReplacement&) = delete;

    // False, with nothing written, when the name no longer takes the run's report at the
    // moment it would (`mayWrite`, asked right before).
    bool replace(const fs::path& target, const std::string& html, const std::function<bool()>& mayWrite) {
        Replaced replaced{target, std::nullopt, html};
        const bool written = report::WriteReportFileIf(target, html, kReportsSource, [&] {
            if (!mayWrite()) return false;
            // What the report replaces, as it stands now.
            replaced.old = leadsToPlainFile(target) ? report::ReportFileText(target) : std::nullopt;
            return true;
        });
        if (written) replaced_.push_back(std::move(replaced));
        return written;
    }
    // Both reports are in place.
    void finish() { replaced_.clear(); }
    void putBack() noexcept {
        for (auto it = replaced_.rbegin(); it != replaced_.rend(); ++it) {
            try {
                const auto stillNew = [&] { return report::ReportFileText(it->file) == it->html; };
                if (it->old) {
                    report::WriteReportFileIf(it->file, *it->old, kReportsSource, stillNew);
                } else {
                    // The new file: the name itself, or the file its link names.
                    std::error_code ignored;
                    const fs::path written = fs::canonical(it->file, ignored);
                    if (!written.empty())
                        RemoveFileIf(written, [&](std::string_view text) { return text == it->html; },
                                     report::MaxReportPageBytes);
                }
            } catch (...) {
                // A report that cannot be put back keeps the new content.
            }
        }
        replaced_.clear();
    }

private:
    struct Replaced {
        fs::path file;
        std::optional<std::string> old;   // none when the file was new
        std::string html;                 // the new report
    };
    std::vector<Replaced> replaced_;
};

// The name the case's run gives its reports (without folder), and of the overview.
std::string ownReportName(const model::cDREVProject& project, const model::cDREVProjItem& item, bool overview);

}  // namespace

std::string CleanResultFileName(const std::string& name) {
    // Without control characters, and without leading dots, which would hide the reports.
    std::string cleaned = visibleFileName(name);
    for (char& c : cleaned)
        if (kReplacedCharacters.find(c) != std::string_view::npos) c = '_';
    return cleaned;
}

namespace {

std::string ownReportName(const model::cDREVProject& project, const model::cDREVProjItem& item, bool overview) {
    return CleanResultFileName(firstCharacters(trim(project.Proj_Name()), kMaxNameCharacters)) +
           caseDigits(item.ItemNum()) + (overview ? "Overview" : "");
}

}  // namespace

std::string ResultBaseName(const std::shared_ptr<model::cDREVProject>& project, std::int16_t caseNumber) {
    if (!project) raise(err::ObjectNotSet, "There is no project to name its reports.", kReportsSource);
    auto item = project->Proj_Cases()->Item(caseNumber);

    if (rules::state().ProjectDir.empty()) {
        rules::state().ProjectDir = FindProjectFileDirectory();
        std::error_code ignored;
        if (!rules::state().ProjectDir.empty()) fs::create_directories(rules::state().ProjectDir, ignored);
    }
    if (!rules::state().ProjectDir.empty() && (rules::state().ProjectDir.back() == '/' || rules::state().ProjectDir.back() == '\\')) rules::state().ProjectDir.pop_back();
    return rules::state().ProjectDir + "/" + ownReportName(*project, *item, false);
}

std::string ReportVersionText() {
    if (!storage::state().CfgDoc) raise(err::ObjectNotSet, "The configuration document is not loaded.", kReportsSource);
    // The first CFGID_Version of a CFGID row (as "/dataroot/CFGID/CFGID_Version" selects it),
    // found by walking the rows in order: the identification row stands before the
    // thousands of the configuration's tables, which a search would visit all.
    xml::Node node;
    const xml::Node root = storage::state().CfgDoc->root();
    if (root && root.isElementNamed("dataroot"))
        for (xml::Node row = root.firstChild(); row && !node; row = row.nextSibling())
            if (row.isElementNamed("CFGID")) node = row.firstChildElement("CFGID_Version");
    if (!node) raise(err::InvalidArgument, "The configuration document has no version (CFGID_Version).", kReportsSource);
    // The version is a whole number: written without blanks or leading zeros.
    std::string version = trim(node.text());
    long long number = 0;
    const auto [end, error] = std::from_chars(version.data(), version.data() + version.size(), number);
    if (error == std::errc() && end == version.data() + version.size()) version = std::to_string(number);
    return storage::state().AppTitle + " ConfigDB " + version;
}

void DeleteResultFiles(const std::string& recordedName) {
    // A file that cannot be deleted stays: the new reports are written over it.
    for (const OwnResultFile& own : ownResultFiles(recordedName)) removeOwnResultFile(own);
}

namespace {

// The reports' base name that this case takes: the base itself when the case may write
// both its reports there, else the first of base & "_02", base & "_03" … where it may.
// There is always one: a folder holds finitely many files.
std::string freeBase(const std::string& base, const ProjectReports& reports) {
    for (long k = 1;; ++k) {
        const std::string candidate = k == 1 ? base : base + "_" + caseDigits(static_cast<std::int32_t>(k));
        const bool ownName = k == 1;
        if (reports.mayWrite(candidate + ".html", ownName) && reports.mayWrite(candidate + "Overview.html", ownName))
            return candidate;
        if (k == std::numeric_limits<std::int32_t>::max())
            raise(err::FileAccess, "The reports " + base + ".html of other projects leave no free name beside them.",
                  kReportsSource);
    }
}

}  // namespace

void detail::SetBeforeReportFileCheck(std::function<void(const std::string& file)> hook) {
    beforeReportFileCheck() = std::move(hook);
}

const char* NoResultsText(CaseReportsState state) {
    switch (state) {
    case CaseReportsState::OtherDesign:
        return "Results are not available. The reports on disk were calculated from another design of this case; "
               "calculating the case again makes its reports.";
    case CaseReportsState::Mixed:
        return "Results are not available. The two reports on disk come from different calculations of this case (one "
               "of them did not end); calculating the case again makes its reports.";
    case CaseReportsState::ChangedSince:
        return "Results are not available. The reports on disk were calculated before the design of this case was "
               "changed; calculating the case again makes its reports.";
    case CaseReportsState::OtherProject:
        return "Results are not available. The reports on disk under this case's names were written for another "
               "project file; calculating the case again makes this project's own reports.";
    case CaseReportsState::OtherCase:
        return "Results are not available. The reports on disk under this case's names were written for another case "
               "of this project file; calculating this case again makes its own reports.";
    case CaseReportsState::NotReport:
        return "Results are not available. The file under this case's report name is not a report of this program "
               "(a file of your own, or of another program's); calculating the case makes its own reports and leaves "
               "that file as it is.";
    case CaseReportsState::None:
    case CaseReportsState::Current: break;
    }
    return "Results are not available. ";
}

CaseReports FindCaseReports(const std::shared_ptr<model::cDREVProject>& project, std::int16_t casePosition) {
    CaseReports found;
    if (!project) return found;
    auto cases = project->Proj_Cases();
    if (casePosition < 1 || casePosition > cases->Count()) return found;
    const ProjectReports reports(project, casePosition);
    const model::cDREVProjItem& item = reports.item();
    if (trim(item.ResultFileName()).empty()) return found;

    // Whether reports of the calculation `calculation` show the case. Those of an earlier
    // version carry no mark of the case's: they show it while the case records no mark (its
    // design has not changed since the file was written), and no longer once it changed.
    const std::string& mark = item.ResultCalculation();
    const auto standing = [&](bool earlierVersion, const std::string& calculation) {
        if (earlierVersion && mark.empty()) return CaseReportsState::Current;
        if (earlierVersion && mark == kDesignChangedMark) return CaseReportsState::ChangedSince;
        return calculation == mark ? CaseReportsState::Current : CaseReportsState::OtherDesign;
    };

    const std::optional<CaseReport> detailed = reports.locate(item.ResultFileName());
    if (!detailed) {
        // A report of an earlier version (no identity, the project's name in its header):
        // the case's when it carries the name that this case's run gives its reports. It
        // names no project file, so the one beside the project file goes first (a folder
        // moved or copied whole brings its reports along), then the one where the case
        // recorded it.
        const auto unmarked = [&](const std::string& recorded, bool overview) -> std::string {
            std::vector<fs::path> places = reports.placesOf(recorded);
            if (places.empty()) return {};
            std::rotate(places.begin(), places.begin() + 1, places.end());
            for (const fs::path& file : places)
                if (file.stem().string() == ownReportName(*project, item, overview) && reports.earlierVersionsReport(file))
                    return file.string();
            return {};
        };
        const std::string own = unmarked(item.ResultFileName(), false);
        if (own.empty()) {
            found.state = reports.whyNotShown(item.ResultFileName());
            return found;
        }
        found.state = standing(true, {});
        if (found.state != CaseReportsState::Current) return found;
        found.detailed = own;
        found.overview = unmarked(item.ResultOverviewFileName(), true);
        return found;
    }
    if (reports.anotherCasesReport(*detailed)) {
        found.state = CaseReportsState::OtherCase;
        return found;
    }
    // Both reports come from one calculation, and that is the one the case stands on.
    const std::optional<CaseReport> overview = reports.locate(item.ResultOverviewFileName());
    if (overview && overview->identity.calculation != detailed->identity.calculation) {
        found.state = CaseReportsState::Mixed;
        return found;
    }
    found.state = standing(IsAbsoluteReference(detailed->identity.projectFile), detailed->identity.calculation);
    if (found.state != CaseReportsState::Current) return found;
    found.detailed = detailed->file.string();
    if (overview) found.overview = overview->file.string();
    return found;
}

std::string OwnReportFile(const std::shared_ptr<model::cDREVProject>& project, std::int16_t casePosition, bool overview) {
    const CaseReports found = FindCaseReports(project, casePosition);
    return overview ? found.overview : found.detailed;
}

void ClaimUnsavedReports(const std::string& projectFile) {
    auto& unsaved = rules::state().UnsavedReports;
    for (const auto& written : unsaved) {
        const std::string& file = written.first;
        const ReportIdentity& identity = written.second;
        const std::string claimed = ReportReference(file, projectFile);
        if (identity.projectFile == claimed) continue;
        // Only a report as this program wrote it, and still as read when it is replaced:
        // one replaced since is another's.
        const std::optional<std::string> text = report::ReportFileText(file);
        if (!text || ReadReportIdentity(file) != identity) continue;
        try {
            ReportIdentity now = identity;
            now.projectFile = claimed;
            report::WriteReportFileIf(file, WithReportIdentity(*text, now), kReportsSource,
                                      [&] { return report::ReportFileText(file) == text; });
        } catch (...) {
            // A report that cannot be claimed stays its calculation's: Results no longer shows it.
        }
    }
    unsaved.clear();
}

namespace {

// The run's words when the project folder it writes the reports into is not there: the
// folder of the project file (where File > Open and File > Save put the project folder),
// which File > Save As leaves for an existing one; else the folder of Options > User Data
// (a project not saved yet, or opened from the command line), which is changed there.
std::string MissingProjectFolderText(const std::string& folder) {
    const std::string& projectFile = storage::state().ProjectFile;
    const auto withoutSeparator = [](fs::path path) {
        path = path.lexically_normal();
        return path.has_filename() || !path.has_parent_path() ? path : path.parent_path();
    };
    if (!trim(projectFile).empty() && withoutSeparator(fs::path(projectFile).parent_path()) == withoutSeparator(folder))
        return "The reports cannot be written: the folder of the project file, " + folder +
               ", is missing (moved, renamed or removed). Save the project into an existing folder with File > Save "
               "As..., then calculate again.";
    return "The reports cannot be written: the project folder of Options > User Data, " + folder +
           ", is missing (moved, renamed or removed). Choose an existing folder as \"Default Project Directory\" in "
           "Options > User Data..., then calculate again.";
}

}  // namespace

void WriteCaseReports(const std::shared_ptr<model::cDREVProject>& project, std::int16_t caseNumber) {
    const std::string ownBase = ResultBaseName(project, caseNumber);
    auto item = project->Proj_Cases()->Item(caseNumber);
    const fs::path folder = fs::path(ownBase).parent_path();
    // The reports go into the project folder, which the user keeps: a folder that is gone is
    // not made again under its old name.
    std::error_code noFolder;
    if (!fs::is_directory(folder, noFolder))
        raise(err::FileAccess, MissingProjectFolderText(rules::state().ProjectDir), kReportsSource);
    const ProjectReports reports(project, caseNumber);

    // Both reports are made in memory first: nothing on the disk changes before both are
    // complete.
    auto generator = ClassFactory::Create<report::Report>(kReportProgId);
    const std::string version = ReportVersionText();
    xml::Document results;
    generator->GenResults(project, caseNumber, version, results);
    const std::string language = rules::state().ReportLanguage.empty() ? "EN" : rules::state().ReportLanguage;
    const std::string detailedPage = generator->ReportText(results, "DREVDetailed" + language + ".xslt");
    const std::string overviewPage = generator->ReportText(results, "DREVOverview" + language + ".xslt");
    generator.reset();

    // Each report names the project file from the folder where its file lies (a name that is
    // a link leads the report into another folder), and is written once, sealed.
    const ReportIdentity identity{{}, item->ItemNum(), NewCalculationMark()};
    const auto identityAt = [&](const fs::path& target) {
        ReportIdentity own = identity;
        own.projectFile = ReportReference(target, reports.projectFile());
        return own;
    };

    // The names are chosen, and each checked again right before its report takes it: a file
    // that took a name meanwhile (the user's, another instance's) stays, and the run puts
    // back what it replaced and chooses again.
    constexpr int kMostChoices = 8;
    for (int choice = 1;; ++choice) {
        const std::string base = freeBase(ownBase, reports);
        const bool ownName = base == ownBase;
        const fs::path detailed = base + ".html", overview = base + "Overview.html";
        // The case's own earlier reports, wherever it recorded them (taken before the new ones
        // are in place: once replaced, those under the new names are the new reports).
        const std::vector<CaseReport> earlier = reports.recordedReports();
        const ReportIdentity detailedIdentity = identityAt(detailed), overviewIdentity = identityAt(overview);
        const std::string detailedHtml = SealedReportText(detailedPage, detailedIdentity);
        const std::string overviewHtml = SealedReportText(overviewPage, overviewIdentity);

        ReportReplacement replacement;
        bool written = false;
        try {
            const auto mayWrite = [&](const fs::path& name) {
                return [&reports, name, ownName] {
                    lastCheckOf(name);
                    return reports.mayWrite(name, ownName);
                };
            };
            written = replacement.replace(detailed, detailedHtml, mayWrite(detailed)) &&
                      replacement.replace(overview, overviewHtml, mayWrite(overview));
        } catch (...) {
            replacement.putBack();
            throw;
        }
        if (!written) {
            replacement.putBack();
            if (choice < kMostChoices) continue;
            raise(err::FileAccess,
                  "The reports " + detailed.string() +
                      " could not be written: files under their names kept changing while they were written. Calculate "
                      "the case again.",
                  kReportsSource);
        }
        replacement.finish();

        // Both reports are in: the case's own earlier reports elsewhere (another name of the
        // project, another folder the reports were written to) and an earlier version's
        // result document under the run's own name go, each only when it is still that at
        // the moment of its removal. Nothing of another project file or case, and nothing a
        // new report's name or its link leads to (that is replaced, never deleted).
        std::vector<fs::path> gone;
        const auto goes = [&](const fs::path& old) {
            return isPlainFile(old) && !sameFile(old, detailed) && !sameFile(old, overview) &&
                   std::none_of(gone.begin(), gone.end(), [&](const fs::path& each) { return sameFile(each, old); });
        };
        for (const CaseReport& old : earlier) {
            if (!goes(old.file)) continue;
            gone.push_back(old.file);
            lastCheckOf(old.file);
            RemoveFileIf(
                old.file,
                [&](std::string_view text) { return reports.mayRemoveEarlier(old.file, text, identity.calculation); },
                report::MaxReportPageBytes);
        }
        // An earlier version's result document under the run's own name (that name is the
        // project's: a result document beside another's report under a free name is not).
        if (ownName)
            for (const std::string& name : {base, base + "Overview"})
                for (const OwnResultFile& old : ownResultFiles(name))
                    if (old.resultDocument && !reports.recordedByAnotherCase(old.file)) removeOwnResultFile(old);

        item->ResultFileName(base);
        item->ResultOverviewFileName(base + "Overview");
        item->ResultCalculation(identity.calculation);
        auto& unsaved = rules::state().UnsavedReports;
        unsaved.emplace_back(detailed.string(), detailedIdentity);
        unsaved.emplace_back(overview.string(), overviewIdentity);
        return;
    }
}

}  // namespace drev::rules
