// The identity a report carries in its head: project file, case and calculation.
#include "drev/rules/settings/report_identity.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>
#include <string_view>
#include <system_error>

#include <QByteArray>
#include <QCryptographicHash>

#include "drev/base/content_digest.h"
#include "drev/base/text.h"
#include "drev/report/report_page.h"

namespace drev::rules {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMetaStart = "<meta name=\"drev-report\" content=\"";
constexpr std::string_view kMetaEnd = "\"/>";
// The head of a report lies within its first bytes; a file is read no further.
constexpr std::size_t kHeadBytes = 16 * 1024;

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string unescaped(std::string_view text) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&quot;", '"'}, {"&lt;", '<'}, {"&gt;", '>'}};
    std::string out;
    for (std::size_t k = 0; k < text.size(); ++k) {
        bool replaced = false;
        for (const auto& [entity, c] : kEntities)
            if (text.substr(k, entity.size()) == entity) {
                out += c;
                k += entity.size() - 1;
                replaced = true;
                break;
            }
        if (!replaced) out += text[k];
    }
    return out;
}

constexpr std::string_view kPage = "; page=";

// The meta element of an identity, with the digest of the page around it when the page is
// sealed.
std::string metaOf(const ReportIdentity& identity, const std::string& page) {
    return std::string(kMetaStart) + "case=" + std::to_string(identity.caseNumber) +
           "; calculation=" + escaped(identity.calculation) + (page.empty() ? "" : std::string(kPage) + page) +
           "; project=" + escaped(identity.projectFile) + std::string(kMetaEnd);
}

// What a report's meta element holds, and where it stands in the text.
struct Meta {
    ReportIdentity identity;
    std::string page;              // the seal: ContentDigest of the text around the element; may be empty
    std::size_t start = 0, end = 0;   // the element's place: [start, end)
};

// The identity in a meta element's content: "case=N; calculation=C; project=FILE", a
// sealed page's with "; page=DIGEST" before the project (the file last: it may hold any
// character).
std::optional<Meta> parsed(std::string_view content) {
    constexpr std::string_view kCase = "case=", kCalculation = "; calculation=", kProject = "; project=";
    if (!content.starts_with(kCase)) return std::nullopt;
    const std::size_t calculation = content.find(kCalculation);
    const std::size_t project = content.find(kProject);
    if (calculation == std::string_view::npos || project == std::string_view::npos || project < calculation)
        return std::nullopt;
    Meta meta;
    ReportIdentity& identity = meta.identity;
    const std::string_view number = content.substr(kCase.size(), calculation - kCase.size());
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), identity.caseNumber);
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    std::string_view mark = content.substr(calculation + kCalculation.size(), project - calculation - kCalculation.size());
    if (const std::size_t page = mark.rfind(kPage); page != std::string_view::npos &&
                                                    IsContentDigest(mark.substr(page + kPage.size()))) {
        meta.page = std::string(mark.substr(page + kPage.size()));
        mark = mark.substr(0, page);
    }
    identity.calculation = unescaped(mark);
    identity.projectFile = unescaped(content.substr(project + kProject.size()));
    return meta;
}

// The identity element in the first kHeadBytes of a report's text.
std::optional<Meta> metaIn(std::string_view text) {
    const std::string_view head = text.substr(0, kHeadBytes);
    const std::size_t start = head.find(kMetaStart);
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t content = start + kMetaStart.size();
    const std::size_t close = head.find('"', content);
    if (close == std::string_view::npos) return std::nullopt;
    std::optional<Meta> meta = parsed(head.substr(content, close - content));
    if (!meta) return std::nullopt;
    meta->start = start;
    meta->end = text.substr(close, kMetaEnd.size()) == kMetaEnd ? close + kMetaEnd.size() : std::string_view::npos;
    return meta;
}

// Whether the page around the identity element is the one its seal was made of: the text
// is then what this program's run wrote, a page of the report stylesheets, without a parse.
bool sealHolds(std::string_view text, const Meta& meta) {
    if (meta.page.empty() || meta.end == std::string_view::npos) return false;
    std::string around;
    around.reserve(text.size() - (meta.end - meta.start));
    around.append(text.substr(0, meta.start)).append(text.substr(meta.end));
    return ContentDigest(around) == meta.page;
}

// Where an element's start tag named `name` ends (just after its ">"), searched without
// regard to letter case in the head of the text, where an identity is read; npos when there
// is none.
std::size_t afterStartTag(const std::string& html, const std::string& name) {
    const std::string folded = foldCase(std::string_view(html).substr(0, kHeadBytes));
    std::size_t at = 0;
    while ((at = folded.find("<" + name, at)) != std::string::npos) {
        const std::size_t next = at + 1 + name.size();
        if (next < folded.size() && (folded[next] == '>' || folded[next] == ' ' || folded[next] == '\t' ||
                                     folded[next] == '\n' || folded[next] == '\r')) {
            const std::size_t close = folded.find('>', next);
            return close == std::string::npos ? std::string::npos : close + 1;
        }
        at = next;
    }
    return std::string::npos;
}


}  // namespace

fs::path ResolvedPath(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) absolute = path;
    const fs::path resolved = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : resolved;
}

std::string ProjectFileIdentity(const std::string& projectFile) {
    if (trim(projectFile).empty()) return {};
    return ResolvedPath(projectFile).string();
}

std::string ProjectReference(const fs::path& reportFolder, const std::string& projectFile) {
    if (trim(projectFile).empty()) return {};
    const fs::path relative = ResolvedPath(projectFile).lexically_relative(ResolvedPath(reportFolder));
    const std::string text = relative.generic_string();
    const std::string written = text.starts_with('#') ? "./" + text : text;
    if (IsDownwardReference(written)) return written;
    // Outside the report's folder (or a way that cannot be written plainly): only a digest
    // of the way there, which tells nothing of the folders it passes.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256).toHex();
    return "#" + digest.toStdString();
}

fs::path ReportFolder(const fs::path& report) { return ResolvedPath(report).parent_path(); }

std::string ReportReference(const fs::path& report, const std::string& projectFile) {
    return ProjectReference(ReportFolder(report), projectFile);
}

bool IsAbsoluteReference(const std::string& reference) { return reference.starts_with('/'); }

bool IsDownwardReference(std::string_view reference) {
    // A first name that begins with "#" stands behind "./", so that it is no digest.
    if (reference.starts_with("./")) {
        reference.remove_prefix(2);
        if (!reference.starts_with('#')) return false;
    } else if (reference.starts_with('#')) {
        return false;
    }
    if (reference.empty() || reference.find('\\') != std::string_view::npos) return false;
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(reference.find('/', start), reference.size());
        const std::string_view name = reference.substr(start, end - start);
        if (name.empty() || name == "." || name == "..") return false;
        if (end == reference.size()) return true;
        start = end + 1;
    }
}

bool IsDigestReference(std::string_view reference) {
    constexpr std::size_t kHexDigits = 64;
    return reference.size() == 1 + kHexDigits && reference.front() == '#' &&
           reference.find_first_not_of("0123456789abcdef", 1) == std::string_view::npos;
}

bool NamesProjectFile(const ReportIdentity& identity, const fs::path& report, const std::string& projectFile) {
    const std::string& reference = identity.projectFile;
    if (reference.empty() || trim(projectFile).empty()) return reference.empty() && trim(projectFile).empty();
    if (IsAbsoluteReference(reference)) return reference == ProjectFileIdentity(projectFile);
    // Only the forms the program writes name a file: "../P.drev", "./P.drev", "A/../P.drev"
    // and the like name none, wherever they would lead.
    const bool digest = IsDigestReference(reference);
    if (!digest && !IsDownwardReference(reference)) return false;
    const auto namesFrom = [&](const fs::path& folder) {
        if (reference == ProjectReference(folder, projectFile)) return true;
        if (digest) return false;
        // The same file reached by another path (a folder mounted elsewhere).
        std::error_code error;
        return fs::equivalent(folder / fs::path(reference), fs::path(projectFile), error) && !error;
    };
    // Read from the folder where the report's file lies, as the program writes it; a report
    // that was moved away and is reached through a link under its name, also from the
    // link's folder, where it was written before it moved (its next run writes it as seen
    // from where it lies).
    const fs::path lies = ReportFolder(report);
    const fs::path named = ResolvedPath(fs::absolute(report).parent_path());
    return namesFrom(lies) || (named != lies && namesFrom(named));
}

std::string NewCalculationMark() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char time[32];
    std::strftime(time, sizeof time, "%Y%m%dT%H%M%SZ", &utc);
    std::random_device random;
    char number[16];
    std::snprintf(number, sizeof number, "%08x", static_cast<unsigned>(random()));
    return std::string(time) + "-" + number;
}

std::optional<ProgramReport> ProgramReportOf(std::string_view text) {
    if (text.size() > report::MaxReportPageBytes) return std::nullopt;
    const std::optional<Meta> meta = metaIn(text);
    if (meta && sealHolds(text, *meta)) return ProgramReport{meta->identity, {}, true};
    const std::optional<report::ReportPage> page = report::ReportPageOf(text);
    if (!page) return std::nullopt;
    return ProgramReport{meta ? std::optional<ReportIdentity>(meta->identity) : std::nullopt, page->projectName, false};
}

std::optional<ProgramReport> ReadProgramReport(const fs::path& report) {
    const std::optional<std::string> text = report::ReportFileText(report);
    return text ? ProgramReportOf(*text) : std::nullopt;
}

bool IsEarlierReportOf(const ProgramReport& report, const std::string& projectName) {
    return !report.identity && trim(report.projectName) == trim(projectName);
}

std::optional<ReportIdentity> ReadReportIdentity(const fs::path& report) {
    std::ifstream in(report, std::ios::binary);
    if (!in) return std::nullopt;
    std::string head(kHeadBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    const std::optional<Meta> meta = metaIn(head);
    if (!meta) return std::nullopt;
    return meta->identity;
}

namespace {

// Where an identity goes into a page without one: after "<head…>", else after "<html…>",
// else at the start.
std::size_t identityPlace(const std::string& html) {
    std::size_t at = afterStartTag(html, "head");
    if (at == std::string::npos) at = afterStartTag(html, "html");
    return at == std::string::npos ? 0 : at;
}

}  // namespace

std::string WithReportIdentity(const std::string& html, const ReportIdentity& identity) {
    std::string text = html;
    // An identity carried already gives way; its seal stays, as the page around it does.
    if (const std::optional<Meta> meta = metaIn(text); meta && meta->end != std::string::npos) {
        text.replace(meta->start, meta->end - meta->start, metaOf(identity, meta->page));
        return text;
    }
    text.insert(identityPlace(text), metaOf(identity, {}));
    return text;
}

std::string SealedReportText(const std::string& page, const ReportIdentity& identity) {
    std::string text = page;
    text.insert(identityPlace(text), metaOf(identity, ContentDigest(page)));
    return text;
}

std::string GetResultsHtmlName(const std::string& name) {
    return foldCase(name).find(".htm") != std::string::npos ? name : name + ".html";
}

}  // namespace drev::rules
