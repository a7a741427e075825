#pragma once
/// A report of this program known by its content: the page that the report stylesheets of
/// the data folder write, in every report language, as every version of them wrote it.
/// The program replaces, removes and shows under a report's name only such a page; a file
/// of the user's there (notes, a page of their own, also with a report's title) is not one.
///
/// What the stylesheets write (data/stylesheets/DREVDetailed*.xslt, DREVOverview*.xslt),
/// serialised as XML, around the texts of the result document's case header:
///
///     html                                   (XHTML namespace)
///       head                                 with a title
///       body
///         div class="report"
///           table class="masthead"           first row: td class="title", td class="version"
///           table class="header"             first row: th, td (project name), th, td (case)
///           …
///
/// The words of the page (its title, the headings) belong to the report language and play
/// no part; the identity a report of this version carries in its head is read by the rules
/// (drev/rules/settings/report_identity.h).
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace drev::report {

/// What a report page shows of its case in its header.
struct ReportPage {
    std::string projectName;   // the project's name, as the header shows it
    std::string caseShown;     // the case, as the header shows it
};

/// A report is read whole to be known; a larger file is none (the reports of the largest
/// systems the program designs are far smaller).
inline constexpr std::size_t MaxReportPageBytes = 16u * 1024u * 1024u;

/// The page's header when `text` is a report page of this program: one well-formed XML
/// document, nothing after it, of the skeleton above; none for any other text.
std::optional<ReportPage> ReportPageOf(std::string_view text);

/// The same for the file at `file` (a link followed); none for a file that cannot be read,
/// is no plain file or is larger than MaxReportPageBytes.
std::optional<ReportPage> ReadReportPage(const std::filesystem::path& file);

/// The bytes of the file at `file` (a link followed) when it may be a report: a plain file
/// that can be read, of at most MaxReportPageBytes; none otherwise.
std::optional<std::string> ReportFileText(const std::filesystem::path& file);

}  // namespace drev::report
