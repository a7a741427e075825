// The reports of a calculated case: their file names, the result document and the two
// HTML files, written so that a failure leaves the reports of the last run in place.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/factory.h"
#include "drev/base/text.h"
#include "drev/base/xml.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/run/calculation_run.h"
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

// Two paths that name the same file as written (no link or case folding is resolved).
bool sameFile(const fs::path& a, const fs::path& b) { return a.lexically_normal() == b.lexically_normal(); }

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

// A new file beside `target` for a report being written: removed when it is dropped
// before it was moved onto the target.
class PendingReport {
public:
    explicit PendingReport(fs::path target) : target_(std::move(target)), path_(freeNameBeside(target_, ".part")) {}
    PendingReport(const PendingReport&) = delete;
    PendingReport& operator=(const PendingReport&) = delete;
    ~PendingReport() {
        if (path_.empty()) return;
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    const fs::path& target() const { return target_; }
    // The complete report takes the target's name.
    void moveIntoPlace() {
        std::error_code error;
        fs::rename(path_, target_, error);
        if (error)
            raise(err::FileAccess, "The report " + target_.string() + " cannot be written: " + error.message(), kReportsSource);
        path_.clear();
    }

private:
    fs::path target_;
    fs::path path_;
};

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

// The old reports give way to the new ones all together or not at all: each old file is
// set aside under a name beside it, the new reports take their names, and only then are
// the old files deleted. Until then, putBack restores the old files and removes the new
// ones that were moved in.
class ReportSwap {
public:
    ReportSwap() = default;
    ReportSwap(const ReportSwap&) = delete;
    ReportSwap& operator=(const ReportSwap&) = delete;

    void setAside(const fs::path& old) {
        for (const Aside& each : aside_)
            if (sameFile(each.file, old)) return;
        const fs::path backup = freeNameBeside(old, ".old");
        std::error_code error;
        fs::rename(old, backup, error);
        if (error)
            raise(err::FileAccess, "The old report " + old.string() + " cannot be replaced: " + error.message(),
                  kReportsSource);
        aside_.push_back({old, backup});
    }
    void moveIn(PendingReport& report) {
        report.moveIntoPlace();
        movedIn_.push_back(report.target());
    }
    // The swap is complete: the old files go. One that cannot be deleted stays under its
    // backup name.
    void finish() {
        for (const Aside& each : aside_) {
            std::error_code ignored;
            fs::remove(each.backup, ignored);
        }
        aside_.clear();
        movedIn_.clear();
    }
    void putBack() noexcept {
        try {
            std::error_code ignored;
            for (auto it = movedIn_.rbegin(); it != movedIn_.rend(); ++it) fs::remove(*it, ignored);
            for (auto it = aside_.rbegin(); it != aside_.rend(); ++it) fs::rename(it->backup, it->file, ignored);
        } catch (...) {
            // Whatever could not be put back stays under its backup name.
        }
        aside_.clear();
        movedIn_.clear();
    }

private:
    struct Aside {
        fs::path file;
        fs::path backup;
    };
    std::vector<Aside> aside_;
    std::vector<fs::path> movedIn_;
};

}  // namespace

std::string CleanResultFileName(const std::string& name) {
    std::string cleaned;
    cleaned.reserve(name.size());
    for (std::size_t k = 0; k < name.size(); ++k) {
        const auto byte = static_cast<unsigned char>(name[k]);
        // Control characters (C0, DEL, and C1 as UTF-8 writes them) have no place in a file name.
        if (byte < 0x20 || byte == 0x7F) continue;
        if (byte == 0xC2 && k + 1 < name.size() && static_cast<unsigned char>(name[k + 1]) >= 0x80 &&
            static_cast<unsigned char>(name[k + 1]) <= 0x9F) {
            ++k;
            continue;
        }
        cleaned += kReplacedCharacters.find(name[k]) != std::string_view::npos ? '_' : name[k];
    }
    // A name that begins with a dot would hide the reports.
    cleaned.erase(0, cleaned.find_first_not_of('.'));
    return cleaned;
}

std::string GetResultsHtmlName(const std::string& name) { return containsHtm(name) ? name : name + ".html"; }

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

void WriteCaseReports(const std::shared_ptr<model::cDREVProject>& project, std::int16_t caseNumber) {
    const std::string base = ResultBaseName(project, caseNumber);
    auto item = project->Proj_Cases()->Item(caseNumber);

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

    // Both reports are complete: the old ones give way, those the case records (of an
    // earlier name of the project, or of an earlier folder) and those of this base.
    ReportSwap swap;
    try {
        for (const std::string& recorded :
             {item->ResultFileName(), item->ResultOverviewFileName(), base, base + "Overview"})
            for (const fs::path& old : ownResultFiles(recorded)) swap.setAside(old);
        swap.moveIn(detailed);
        swap.moveIn(overview);
    } catch (...) {
        swap.putBack();
        throw;
    }
    swap.finish();

    item->ResultFileName(base);
    item->ResultOverviewFileName(base + "Overview");
}

}  // namespace drev::rules
