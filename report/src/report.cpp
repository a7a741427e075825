// The report component: its registration, the stylesheet folder, the transform into an
// HTML file, the report languages installed and the specific energy.
#include "drev/report/report.h"

#include <dlfcn.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/factory.h"
#include "drev/base/file_replacement.h"
#include "drev/base/text.h"
#include "drev/model/qty.h"
#include "result_document.h"
#include "stylesheet_transform.h"

namespace drev::report {
namespace {

namespace fs = std::filesystem;

// Turns a result document into an HTML report through a stylesheet looked up in one folder, and
// lists the languages that folder has stylesheets for. The folder is fixed when a Report is
// constructed, but both lookups read it afresh through filesIn, so stylesheets added later are
// seen. CreateReport takes the finished text from ReportText and hands it to WriteReportFile.
constexpr std::array<ReportLanguage, 23> kLanguages = {{
    {"EN", "EN - English"},    {"AR", "AR - Arabic"},     {"ZH", "ZH - Chinese"},      {"CS", "CS - Czech"},
    {"DA", "DA - Danish"},     {"NL", "NL - Dutch"},      {"FI", "FI - Finnish"},      {"FR", "FR - French"},
    {"DE", "DE - German"},     {"HE", "HE - Hebrew"},     {"HU", "HU - Hungarian"},    {"GA", "GA - Irish"},
    {"IT", "IT - Italian"},    {"JA", "JA - Japanese"},   {"TLH", "TLH - Klingon"},    {"KO", "KO - Korean"},
    {"LA", "LA - Latin"},      {"NO", "NO - Norwegian"},  {"PL", "PL - Polish"},       {"PT", "PT - Portuguese"},
    {"RU", "RU - Russian"},    {"ES", "ES - Spanish"},    {"SV", "SV - Swedish"},
}};

// A stylesheet is named by its file name alone: no folder part, no way out of the folder.
void requirePlainFileName(const std::string& name) {
    // The ".." test refuses more than path steps: "a..b.xslt" fails too. A NUL is refused because
    // C file functions would end the name there.
    const bool refused = name.empty() || name.find_first_of("/\\") != std::string::npos ||
                         name.find("..") != std::string::npos || name.find('\0') != std::string::npos;
    if (refused)
        raise(err::InvalidArgument,
              "The report stylesheet must be a file name without a folder: \"" + name + "\"", "CreateReport");
}

// The names of the regular files in `folder`, keyed by their folded name; an exact
// match wins over one that differs in letter case. A missing folder holds none.
std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    // A folder that is missing, or whose status cannot be read, gives an empty list here; one that
    // exists but cannot be opened raises FileAccess below.
    if (!fs::is_directory(folder, error)) return files;
    fs::directory_iterator it(folder, error);
    if (error)
        raise(err::FileAccess, "The report stylesheet folder " + folder.string() + " cannot be read: " + error.message(),
              folder.string());
    for (const fs::directory_entry& entry : it) {
        std::error_code kind;
        // The test follows links, so a link to a regular file counts; an entry whose type cannot
        // be read is skipped.
        if (entry.is_regular_file(kind)) files.push_back(entry.path());
    }
    return files;
}

std::optional<fs::path> findIgnoringCase(const fs::path& folder, const std::string& name) {
    std::optional<fs::path> found;
    for (const fs::path& file : filesIn(folder)) {
        const std::string fileName = file.filename().string();
        if (fileName == name) return file;
        // Directory order is unspecified, so the smallest case variant by byte value is kept and
        // the choice stays stable. With "a.XSLT" and "A.xslt" present, asking for "a.xslt" finds
        // "A.xslt", since 'A' sorts before 'a'.
        if (equalsIgnoreCase(fileName, name) && (!found || fileName < found->filename().string())) found = file;
    }
    return found;
}

}  // namespace

const std::array<ReportLanguage, 23>& ReportLanguages() { return kLanguages; }

namespace {

// Passed as a callback by both writers below, so they word a failure alike.
std::string reportWriteFailure(const fs::path& report, const std::string& reason) {
    return "The report " + report.string() + " cannot be written: " + reason;
}

}  // namespace

void WriteReportFile(const std::filesystem::path& file, std::string_view html, const char* source) {
    ReplaceFileContent(file, html, source, reportWriteFailure);
}

bool WriteReportFileIf(const std::filesystem::path& file, std::string_view html, const char* source,
                       const ReplacementCheck& mayReplace) {
    return ReplaceFileContentIf(file, html, source, mayReplace, reportWriteFailure);
}

Report::Report() : styleSheetFolder_(LibraryFolder()) {}

Report::Report(std::filesystem::path styleSheetFolder) : styleSheetFolder_(std::move(styleSheetFolder)) {}

std::filesystem::path Report::LibraryFolder() {
    // The folder of the shared object that holds this function.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&Report::LibraryFolder), &info) != 0 && info.dli_fname) {
        std::error_code error;
        // Links are resolved, so "data" is sought beside the real library: /usr/lib/libr.so linked
        // to /opt/r/libr.so gives /opt/r/data. If that fails, the absolute path is taken with its
        // links unresolved.
        fs::path library = fs::canonical(info.dli_fname, error);
        if (error) library = fs::absolute(info.dli_fname, error);
        return library.parent_path() / "data";
    }
    // Reached when dladdr finds no object or no file name; the result then depends on the working
    // directory at the time of the call.
    return fs::current_path() / "data";
}

std::string Report::ReportText(const xml::Document& Results, const std::string& strStyleSheet) const {
    // Checked before the folder is read, so a refused name raises InvalidArgument rather than
    // FileNotFound.
    requirePlainFileName(strStyleSheet);
    const std::optional<fs::path> styleSheet = findIgnoringCase(styleSheetFolder_, strStyleSheet);
    if (!styleSheet)
        raise(err::FileNotFound,
              "The report stylesheet " + strStyleSheet + " is not in " + styleSheetFolder_.string(),
              (styleSheetFolder_ / strStyleSheet).string());
    return detail::TransformWithStyleSheet(Results, *styleSheet);
}

void Report::CreateReport(const xml::Document& Results, const std::filesystem::path& sReportFile,
                          const std::string& /*sDREVversion*/, const std::string& strStyleSheet) const {
    // The whole text exists before writing starts, so a missing stylesheet or a failed transform
    // raises with the report file untouched.
    WriteReportFile(sReportFile, ReportText(Results, strStyleSheet), "CreateReport");
}

void Report::CalcSpecificEnergy(double TotalPower, model::cQty& ProductFlow, double& SEvalue,
                                std::string& SEunits) const {
    detail::calcSpecificEnergy(TotalPower, ProductFlow, SEvalue, SEunits);
}

std::vector<std::string> Report::SupportedLanguages() const {
    std::vector<std::string> folded;
    for (const fs::path& file : filesIn(styleSheetFolder_)) folded.push_back(foldCase(file.filename().string()));
    std::vector<std::string> entries;
    entries.reserve(kLanguages.size());
    for (const ReportLanguage& language : kLanguages) {
        // Both sides are folded, as the stylesheet lookup ignores case too: "DE" seeks
        // "DREVoverviewDE.xslt" and also accepts "drevoverviewde.XSLT".
        const std::string wanted = foldCase(std::string("DREVoverview") + language.code + ".xslt");
        for (const std::string& name : folded)
            if (name == wanted) {
                // Each language is listed once, even when several files differ only in case, and
                // in the order of kLanguages.
                entries.emplace_back(language.entry);
                break;
            }
    }
    return entries;
}

void registerClasses() {
    ClassFactory::Register<Report>(ReportProgId,
                                   std::function<std::shared_ptr<Report>()>([] { return std::make_shared<Report>(); }));
}

}  // namespace drev::report
