// A report page of this program known by its content (report_page.h).
#include "drev/report/report_page.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "drev/base/xml.h"

namespace drev::report {
namespace {

namespace fs = std::filesystem;

// Recognises a report page by its structure and takes two values from its header table.
// ReadReportPage gets the bytes from ReportFileText, which bounds their size, and passes them to
// ReportPageOf, which parses them and checks the elements from the root inwards. An unreadable
// file, text that does not parse and a page of another shape all give nullopt, so a caller cannot
// tell them apart.
constexpr std::string_view kXhtml = "http://www.w3.org/1999/xhtml";

// The whole attribute is compared: class="report wide" does not match "report".
bool hasClass(const xml::Node& element, std::string_view name, std::string_view classes) {
    return element.isElementNamed(name) && element.attribute("class") == classes;
}

// The cells of a table's first row, when it has one.
std::vector<xml::Node> firstRowCells(const xml::Node& table) {
    const xml::Node row = table.firstChildElement("tr");
    return row ? row.childElements() : std::vector<xml::Node>{};
}

}  // namespace

std::optional<ReportPage> ReportPageOf(std::string_view text) {
    try {
        xml::ParseLimits limits;
        limits.KeepBlankTexts = false;
        const xml::Document page = xml::Document::parse(text, limits);
        const xml::Node html = page.root();
        // In XPath 1.0 an unprefixed name matches only elements in no namespace, so the name and
        // namespace are tested by function, with no prefix to register.
        const std::string rootInXhtml =
            "/*[local-name()='html' and namespace-uri()=" + xml::xpathLiteral(kXhtml) + "]";
        if (!html || !html.isElementNamed("html") || !page.selectSingleNode(rootInXhtml)) return std::nullopt;
        const std::vector<xml::Node> parts = html.childElements();
        if (parts.size() != 2 || !parts[0].isElementNamed("head") || !parts[1].isElementNamed("body") ||
            !parts[0].firstChildElement("title"))
            return std::nullopt;
        const std::vector<xml::Node> body = parts[1].childElements();
        if (body.empty() || !hasClass(body.front(), "div", "report")) return std::nullopt;
        const std::vector<xml::Node> report = body.front().childElements();
        // The size test must come before the indexing; elements after the two tables are allowed.
        if (report.size() < 2 || !hasClass(report[0], "table", "masthead") || !hasClass(report[1], "table", "header"))
            return std::nullopt;
        const std::vector<xml::Node> masthead = firstRowCells(report[0]);
        if (masthead.size() != 2 || !hasClass(masthead[0], "td", "title") || !hasClass(masthead[1], "td", "version"))
            return std::nullopt;
        const std::vector<xml::Node> header = firstRowCells(report[1]);
        if (header.size() != 4 || !header[0].isElementNamed("th") || !header[1].isElementNamed("td") ||
            !header[2].isElementNamed("th") || !header[3].isElementNamed("td"))
            return std::nullopt;
        // For a first row of th A, td B, th C, td D the page is {B, D}; the labels A and C are not
        // checked.
        return ReportPage{header[1].text(), header[3].text()};
    } catch (const std::exception&) {
        // Not one well-formed document within the parser's limits.
        return std::nullopt;
    }
}

std::optional<std::string> ReportFileText(const fs::path& file) {
    std::error_code error;
    // Directories and pipes are refused before opening, as opening a pipe could block.
    if (!fs::is_regular_file(fs::status(file, error))) return std::nullopt;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error || size > MaxReportPageBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra byte reveals growth: a file measured at exactly MaxReportPageBytes that has since
    // grown yields one byte more and is refused below.
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file that grew past its size meanwhile is read no further than the limit allows.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > MaxReportPageBytes) return std::nullopt;
    return text;
}

std::optional<ReportPage> ReadReportPage(const fs::path& file) {
    const std::optional<std::string> text = ReportFileText(file);
    return text ? ReportPageOf(*text) : std::nullopt;
}

}  // namespace drev::report
