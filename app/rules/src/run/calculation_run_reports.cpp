// The reports of a calculated case: their file names, the result document and the two
// HTML files, written so that a failure leaves the reports of the last run in place.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <signal.h>

#include "drev/base/error.h"
#include "drev/base/factory.h"
#include "drev/base/text.h"
#include "drev/base/xml.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/run/calculation_run.h"
#include "drev/rules/settings/report_identity.h"
#include "drev/rules/settings/settings.h"
#include "drev/model/model.h"
#include "drev/report/report.h"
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

// A name beside `target` that no file holds yet: the target's name, a random number and
// `suffix`.
fs::path freeNameBeside(const fs::path& target, const char* suffix) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = target.string() + "." + std::to_string(random() % 1000000000U) + suffix;
        std::error_code error;
        if (!fs::exists(fs::symlink_status(candidate, error))) return candidate;
    }
    raise(err::FileAccess, "No temporary name is free beside " + target.string() + ".", kReportsSource);
}

// A new file beside `target` into which the report generator writes a report: removed
// when it is dropped.
class PendingReport {
public:
    explicit PendingReport(fs::path target) : target_(std::move(target)), path_(freeNameBeside(target_, ".part")) {}
    PendingReport(const PendingReport&) = delete;
    PendingReport& operator=(const PendingReport&) = delete;
    ~PendingReport() {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    const fs::path& target() const { return target_; }

private:
    fs::path target_;
    fs::path path_;
};

// The whole content of a report file.
std::string readReport(const fs::path& report) {
    std::ifstream in(report, std::ios::binary);
    if (!in) raise(err::FileAccess, "The report " + report.string() + " cannot be read.", kReportsSource);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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

// The old files of a recorded report name (see DeleteResultFiles): plain files that carry a
// report's name, so that a name written into a project file by hand removes no other file.
std::vector<fs::path> ownResultFiles(const std::string& recordedName) {
    std::vector<fs::path> found;
    try {
        if (trim(recordedName).empty()) return found;
        auto addIfReport = [&](const fs::path& file) {
            std::error_code error;
            if (carriesReportName(file) && fs::is_regular_file(fs::symlink_status(file, error)))
                found.push_back(file);
        };
        addIfReport(GetResultsHtmlName(recordedName));
        if (!containsHtm(recordedName)) addIfReport(recordedName + ".xml");
    } catch (...) {
        found.clear();
    }
    return found;
}

// The old reports give way to the new ones all together or not at all: each new report
// replaces the file of its name as every report is replaced (report::WriteReportFile:
// permissions and links kept), and the content it replaced is kept until both are in
// place. Until then, putBack gives each replaced file its old content again and removes
// a file that was new.
class ReportReplacement {
public:
    ReportReplacement() = default;
    ReportReplacement(const ReportReplacement&) = delete;
    ReportReplacement& operator=(const ReportReplacement&) = delete;

    void replace(const fs::path& target, const std::string& html) {
        Replaced replaced{target, std::nullopt};
        if (leadsToPlainFile(target)) replaced.old = readReport(target);
        report::WriteReportFile(target, html, kReportsSource);
        replaced_.push_back(std::move(replaced));
    }
    // Both reports are in place.
    void finish() { replaced_.clear(); }
    void putBack() noexcept {
        for (auto it = replaced_.rbegin(); it != replaced_.rend(); ++it) {
            try {
                if (it->old) {
                    report::WriteReportFile(it->file, *it->old, kReportsSource);
                } else {
                    // The new file: the name itself, or the file its link names.
                    std::error_code ignored;
                    const fs::path written = fs::canonical(it->file, ignored);
                    if (!written.empty()) fs::remove(written, ignored);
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
    };
    std::vector<Replaced> replaced_;
};


// ---- whose a file is

// Two paths of one file: absolute, links resolved as far as they exist.
fs::path resolved(const fs::path& file) {
    std::error_code error;
    fs::path absolute = fs::absolute(file, error);
    if (error) absolute = file;
    const fs::path canonical = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : canonical;
}

bool inFolder(const fs::path& file, const fs::path& folder) { return resolved(file).parent_path() == resolved(folder); }

bool isPlainFile(const fs::path& file) {
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(file, error));
}

// The identity of a case of the open project (its calculation left empty).
ReportIdentity caseIdentity(model::cDREVProjItem& item) {
    return {ProjectFileIdentity(storage::state().ProjectFile), item.ItemNum(), {}};
}

// A report file that this case's run may replace: a plain file (or a link to one) that
// carries this case's identity, or, under the name the run builds itself, one of an
// earlier version that carries none (which cannot be told from its own).
bool replaceable(const fs::path& file, const ReportIdentity& theCase, bool underOwnName) {
    if (!leadsToPlainFile(file)) return false;
    switch (OwnerOf(file, theCase)) {
    case ReportOwner::Own: return true;
    case ReportOwner::Unmarked: return underOwnName;
    case ReportOwner::Another: return false;
    }
    return false;
}

// A name that no report of another project file or case takes: it leads to no plain file
// but one that the run may replace (what else stands in the way fails the run).
bool freeFor(const fs::path& file, const ReportIdentity& theCase, bool underOwnName) {
    return !leadsToPlainFile(file) || replaceable(file, theCase, underOwnName);
}

// ---- what an ended run left beside a report

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The kinds of file a run leaves beside a report `name` when it ends abruptly: the new
// report being written ("name.N.part") and the report library's file being written for it
// (".name.N.part.saving-R.tmp"). Runs of earlier versions also left the old report set
// aside ("name.N.old") and the library's file of the former kind (".name.N.part.P.K.tmp",
// P the writing process).
enum class Leftover { None, Part, Old, Writing };

Leftover leftoverOf(const std::string& file, const std::string& name, long* writer) {
    std::string_view rest(file);
    const bool hidden = rest.starts_with('.');
    if (hidden) rest.remove_prefix(1);
    if (!rest.starts_with(name) || rest.size() <= name.size() || rest[name.size()] != '.') return Leftover::None;
    rest.remove_prefix(name.size() + 1);
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos || !allDigits(rest.substr(0, dot))) return Leftover::None;
    rest.remove_prefix(dot + 1);
    if (!hidden) return rest == "part" ? Leftover::Part : rest == "old" ? Leftover::Old : Leftover::None;
    if (!rest.starts_with("part.") || !rest.ends_with(".tmp")) return Leftover::None;
    rest.remove_prefix(5);
    rest.remove_suffix(4);
    // ".name.N.part.saving-R.tmp"
    constexpr std::string_view kSaving = "saving-";
    if (rest.starts_with(kSaving)) return allDigits(rest.substr(kSaving.size())) ? Leftover::Part : Leftover::None;
    // ".name.N.part.P.K.tmp"
    const std::size_t inner = rest.find('.');
    if (inner == std::string_view::npos || !allDigits(rest.substr(0, inner)) || !allDigits(rest.substr(inner + 1)))
        return Leftover::None;
    const std::string_view process = rest.substr(0, inner);
    std::from_chars(process.data(), process.data() + process.size(), *writer);
    return Leftover::Writing;
}

bool processRuns(long process) { return process > 0 && (::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH); }

// The leftovers of runs that ended abruptly beside the report `report`, of this case or of
// an earlier version (none of another project file or case, nor one still being written):
// removed; when the report itself is missing, the newest copy set aside takes its name
// again.
void tidyLeftovers(const fs::path& report, const ReportIdentity& theCase) {
    const fs::path folder = report.parent_path();
    const std::string name = report.filename().string();
    std::error_code error;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error);
    if (error) return;
    std::vector<fs::path> leftovers;
    std::vector<fs::path> setAside;
    for (const fs::directory_entry& entry : it) {
        const std::string file = entry.path().filename().string();
        long writer = 0;
        const Leftover kind = leftoverOf(file, name, &writer);
        if (kind == Leftover::None || !isPlainFile(entry.path())) continue;
        if (OwnerOf(entry.path(), theCase) == ReportOwner::Another) continue;
        if (kind == Leftover::Writing && processRuns(writer)) continue;
        (kind == Leftover::Old ? setAside : leftovers).push_back(entry.path());
    }
    if (!setAside.empty() && !fs::exists(fs::symlink_status(report, error))) {
        const auto newest = std::max_element(setAside.begin(), setAside.end(), [](const fs::path& a, const fs::path& b) {
            std::error_code ignored;
            return fs::last_write_time(a, ignored) < fs::last_write_time(b, ignored);
        });
        std::error_code renamed;
        fs::rename(*newest, report, renamed);
        if (!renamed) setAside.erase(newest);
    }
    for (const auto* files : {&leftovers, &setAside})
        for (const fs::path& file : *files) {
            std::error_code ignored;
            fs::remove(file, ignored);
        }
}

// The HTML file a recorded report name names.
fs::path htmlOf(const std::string& recorded) { return GetResultsHtmlName(recorded); }

}  // namespace

std::string CleanResultFileName(const std::string& name) {
    // Without control characters, and without leading dots, which would hide the reports.
    std::string cleaned = visibleFileName(name);
    for (char& c : cleaned)
        if (kReplacedCharacters.find(c) != std::string_view::npos) c = '_';
    return cleaned;
}


std::string ResultBaseName(const std::shared_ptr<model::cDREVProject>& project, std::int16_t caseNumber) {
    if (!project) raise(err::ObjectNotSet, "There is no project to name its reports.", kReportsSource);
    auto item = project->Proj_Cases()->Item(caseNumber);
    const std::string name = CleanResultFileName(firstCharacters(trim(project->Proj_Name()), kMaxNameCharacters));

    if (rules::state().ProjectDir.empty()) {
        rules::state().ProjectDir = FindProjectFileDirectory();
        std::error_code ignored;
        if (!rules::state().ProjectDir.empty()) fs::create_directories(rules::state().ProjectDir, ignored);
    }
    if (!rules::state().ProjectDir.empty() && (rules::state().ProjectDir.back() == '/' || rules::state().ProjectDir.back() == '\\')) rules::state().ProjectDir.pop_back();
    return rules::state().ProjectDir + "/" + name + caseDigits(item->ItemNum());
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
    for (const fs::path& own : ownResultFiles(recordedName)) {
        // A file that cannot be deleted stays: the new reports are written over it.
        std::error_code error;
        fs::remove(own, error);
    }
}

namespace {

// The reports' base name that this case takes: the base itself when no report of another
// project file or case holds its names, else the first of base & "_02" … base & "_99"
// that none holds.
std::string freeBase(const std::string& base, const ReportIdentity& theCase) {
    constexpr int kLastAlternative = 99;
    for (int k = 1; k <= kLastAlternative; ++k) {
        const std::string candidate = k == 1 ? base : base + "_" + caseDigits(k);
        const bool ownName = k == 1;
        if (freeFor(candidate + ".html", theCase, ownName) && freeFor(candidate + "Overview.html", theCase, ownName))
            return candidate;
    }
    raise(err::FileAccess, "The reports " + base + ".html of other projects leave no free name beside them.",
          kReportsSource);
}

// The HTML file of a recorded name when it is this case's to replace: it lies in the
// folder where the run writes and carries this case's identity.
std::optional<fs::path> ownRecorded(const std::string& recorded, const fs::path& folder, const ReportIdentity& theCase) {
    if (trim(recorded).empty()) return std::nullopt;
    const fs::path file = htmlOf(recorded);
    if (!carriesReportName(file) || !inFolder(file, folder) || !isPlainFile(file)) return std::nullopt;
    if (OwnerOf(file, theCase) != ReportOwner::Own) return std::nullopt;
    return file;
}

}  // namespace

std::string OwnReportFile(const std::shared_ptr<model::cDREVProject>& project, std::int16_t casePosition, bool overview) {
    if (!project) return {};
    auto item = project->Proj_Cases()->Item(casePosition);
    const std::string recorded = overview ? item->ResultOverviewFileName() : item->ResultFileName();
    if (trim(recorded).empty()) return {};
    const fs::path file = htmlOf(recorded);
    if (!leadsToPlainFile(file)) return {};
    switch (OwnerOf(file, caseIdentity(*item))) {
    case ReportOwner::Own: return file.string();
    case ReportOwner::Another: return {};
    case ReportOwner::Unmarked: break;
    }
    // A report of an earlier version: shown when it carries the name that this case's run
    // gives its reports.
    const std::string name = CleanResultFileName(firstCharacters(trim(project->Proj_Name()), kMaxNameCharacters)) +
                             caseDigits(item->ItemNum()) + (overview ? "Overview" : "");
    return file.stem().string() == name ? file.string() : std::string();
}

void ClaimUnsavedReports(const std::string& projectFile) {
    const std::string claimed = ProjectFileIdentity(projectFile);
    auto& unsaved = rules::state().UnsavedReports;
    for (const auto& [file, identity] : unsaved) {
        if (identity.projectFile == claimed) continue;
        // Only a report as this program wrote it: one replaced since is another's.
        if (ReadReportIdentity(file) != identity) continue;
        try {
            ReportIdentity now = identity;
            now.projectFile = claimed;
            report::WriteReportFile(file, WithReportIdentity(readReport(file), now), kReportsSource);
        } catch (...) {
            // A report that cannot be claimed stays its calculation's: Results no longer shows it.
        }
    }
    unsaved.clear();
}

void WriteCaseReports(const std::shared_ptr<model::cDREVProject>& project, std::int16_t caseNumber) {
    const std::string ownBase = ResultBaseName(project, caseNumber);
    auto item = project->Proj_Cases()->Item(caseNumber);
    const fs::path folder = fs::path(ownBase).parent_path();
    ReportIdentity identity = caseIdentity(*item);

    // What runs that ended abruptly left beside this case's reports.
    for (const std::string& name :
         {ownBase, ownBase + "Overview", item->ResultFileName(), item->ResultOverviewFileName()})
        if (!trim(name).empty() && inFolder(htmlOf(name), folder)) tidyLeftovers(htmlOf(name), identity);

    const std::string base = freeBase(ownBase, identity);
    identity.calculation = NewCalculationMark();

    auto generator = ClassFactory::Create<report::Report>(kReportProgId);
    const std::string version = ReportVersionText();
    xml::Document results;
    generator->GenResults(project, caseNumber, version, results);

    const std::string language = rules::state().ReportLanguage.empty() ? "EN" : rules::state().ReportLanguage;
    PendingReport detailed(base + ".html");
    PendingReport overview(base + "Overview.html");
    // The generator writes each report under its temporary name, and names that file when it
    // fails: the user is told the report's own name.
    auto create = [&](const PendingReport& report, const std::string& styleSheet) {
        try {
            generator->CreateReport(results, report.path(), version, styleSheet);
        } catch (Error& e) {
            const std::string temporary = report.path().string();
            for (std::size_t at = e.Description.find(temporary); at != std::string::npos;
                 at = e.Description.find(temporary, at + report.target().string().size()))
                e.Description.replace(at, temporary.size(), report.target().string());
            throw;
        }
    };
    create(detailed, "DREVDetailed" + language + ".xslt");
    create(overview, "DREVOverview" + language + ".xslt");
    generator.reset();
    const std::string detailedHtml = WithReportIdentity(readReport(detailed.path()), identity);
    const std::string overviewHtml = WithReportIdentity(readReport(overview.path()), identity);

    // Both reports are complete: the old ones give way. Those of this base, and the files
    // the case records that are its own and lie in this folder (of an earlier name of the
    // project); nothing of another project file, and nothing in another folder. The new
    // reports replace the files of their names; the other old files go once both are in.
    // (A file that a new report's name or its link leads to is replaced, never deleted.)
    std::vector<fs::path> others;
    const auto goes = [&](const fs::path& old) {
        const fs::path file = resolved(old);
        if (file == resolved(detailed.target()) || file == resolved(overview.target())) return;
        if (std::none_of(others.begin(), others.end(), [&](const fs::path& each) { return resolved(each) == file; }))
            others.push_back(old);
    };
    for (const std::string& name : {base, base + "Overview"})
        for (const fs::path& old : ownResultFiles(name))
            if (replaceable(old, identity, base == ownBase)) goes(old);
    for (const std::string& recorded : {item->ResultFileName(), item->ResultOverviewFileName()})
        if (const std::optional<fs::path> old = ownRecorded(recorded, folder, identity)) goes(*old);
    ReportReplacement replacement;
    try {
        replacement.replace(detailed.target(), detailedHtml);
        replacement.replace(overview.target(), overviewHtml);
    } catch (...) {
        replacement.putBack();
        throw;
    }
    replacement.finish();
    for (const fs::path& old : others) {
        // A file that cannot be deleted stays.
        std::error_code ignored;
        fs::remove(old, ignored);
    }

    item->ResultFileName(base);
    item->ResultOverviewFileName(base + "Overview");
    auto& unsaved = rules::state().UnsavedReports;
    unsaved.emplace_back(base + ".html", identity);
    unsaved.emplace_back(base + "Overview.html", identity);
}

}  // namespace drev::rules
