/*
 * Reads an .xlsx package into memory as named parts, gets and sets single cells, and packs the
 * parts again. Opening goes from path to bytes to parts, with limits checked at each stage, and
 * then follows the relationships to find the sheets and names. Parts stay raw bytes until needed;
 * a parsed one is cached for reading and moves to the edited set when it is changed. Edited
 * documents take precedence over the raw bytes, both for reading cells and for packing. Setting a
 * cell raises flags that packing acts on, so formulas are calculated anew when the result is
 * opened.
 */
#include "drev/storage/workbook.h"

#include <zip.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "drev/base/error.h"
#include "drev/base/file_replacement.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/base/xml.h"
#include "drev/storage/file_faults.h"
#include "zip_memory.h"

namespace drev::storage {
namespace {

constexpr const char* kSource = "Workbook";
constexpr const char* kContentTypes = "[Content_Types].xml";
// Relationship types, by the last step of their URI.
constexpr const char* kOfficeDocument = "/officeDocument";
// The leading slash makes endsWith compare the whole last step, so a longer word that merely ends
// the same does not match.
constexpr const char* kWorksheet = "/worksheet";
constexpr const char* kSharedStrings = "/sharedStrings";
constexpr const char* kCalcChain = "/calcChain";
// The unpacked parts of one workbook together.
constexpr std::size_t kMaxTotalBytes = 128u * 1024u * 1024u;
// Parts smaller than this are stored as they are: compressing them gains nothing.
constexpr std::size_t kStoredBelowBytes = 1024;
constexpr int kMaxColumn = 16384;
constexpr int kMaxRow = 1048576;

// FromBytes cuts this exact wording off the front of a message to put the file's name there, so
// the text here and the prefix there must change together.
[[noreturn]] void notAWorkbook(const std::string& what, const std::string& reason) {
    raise(err::BadFileFormat, what + " is not an Excel workbook (.xlsx): " + reason, kSource);
}

// A fault of the zip library while a workbook is read, in DREV's words.
std::string readFault(zip_t* archive) { return detail::ZipErrorWords(zip_get_error(archive), ArchiveKind::Workbook); }

// A part beyond the limit names the part, not the file: the file itself may be small.
std::string partTooLarge(const std::string& part) {
    // Shifting right by 20 divides by 1024 * 1024, turning bytes into MiB.
    return "the part " + part + " unpacks to more than " + std::to_string(Workbook::MaxPartBytes >> 20) +
           " MiB, the most a part may hold";
}
const std::string kPartsTooLarge =
    "its parts unpack to more than " + std::to_string(kMaxTotalBytes >> 20) + " MiB in all";

// Carries its own error number, so a caller can tell a wrong sheet, name or address from a damaged
// file.
[[noreturn]] void notACell(const std::string& reason) { raise(Workbook::NotACellRange, reason, kSource); }

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The folder of a part name ("xl/" of "xl/workbook.xml"; "" for a part at the root).
std::string folderOf(const std::string& part) {
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// The relationships part of a part: "xl/_rels/workbook.xml.rels" for "xl/workbook.xml".
std::string relationshipsOf(const std::string& part) {
    // An empty part name gives "_rels/.rels", the relationships of the package itself; load()
    // starts from there.
    const std::string folder = folderOf(part);
    return folder + "_rels/" + part.substr(folder.size()) + ".rels";
}

// A relationship's target as a part name: relative to the source's folder, or from the
// package root when it starts with "/"; "." and ".." steps resolved.
std::string resolveTarget(const std::string& sourceFolder, const std::string& target) {
    // From the folder "xl/", the target "worksheets/sheet1.xml" becomes
    // "xl/worksheets/sheet1.xml", "../docProps/app.xml" becomes "docProps/app.xml", and
    // "/xl/styles.xml" becomes "xl/styles.xml".
    std::string path = !target.empty() && target.front() == '/' ? target.substr(1) : sourceFolder + target;
    std::vector<std::string> steps;
    std::size_t start = 0;
    // After the last step start is path.size() + 1, which ends the loop. Empty steps from doubled
    // or trailing slashes are dropped below.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string step = path.substr(start, slash - start);
        if (step == "..") {
            // A ".." at the package root has nothing to remove and is ignored.
            if (!steps.empty()) steps.pop_back();
        } else if (!step.empty() && step != ".") {
            steps.push_back(step);
        }
        start = slash + 1;
    }
    std::string out;
    for (const auto& step : steps) out += (out.empty() ? "" : "/") + step;
    return out;
}

// The prefix of a document's elements ("x:" when the root is "x:workbook"; mostly "").
std::string prefixOf(const xml::Node& root) {
    // Element names are compared with their prefix throughout, so each lookup has to put the
    // prefix of its own document in front of the plain name.
    const std::string name = root.name();
    const auto colon = name.find(':');
    return colon == std::string::npos ? std::string() : name.substr(0, colon + 1);
}

// The text of a string item (<si> or <is>): its own <t>, or the <t> of each run; the
// phonetic runs are not part of the text.
std::string richText(const xml::Node& item, const std::string& p) {
    std::string text;
    for (const xml::Node& child : item.childElements()) {
        if (child.name() == p + "t") text += child.text();
        else if (child.name() == p + "r")
            if (xml::Node t = child.firstChildElement(p + "t")) text += t.text();
    }
    return text;
}

// Leaves out the characters that XML 1.0 cannot hold (control characters but tab, line
// feed and carriage return).
std::string xmlSafe(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Bytes of multi-byte UTF-8 characters are 0x80 and above. Compared as signed char they
        // would be negative and be dropped as control characters.
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
        out.push_back(c);
    }
    return out;
}

// One area of a reference ("$B$4" or "$B$4:$C$9", also whole rows or columns) → its
// first cell.
std::optional<std::pair<int, int>> firstCellOfArea(const std::string& area) {
    // Without a colon find gives npos, and substr then takes the whole text, so a single cell
    // needs no case of its own.
    const std::string first = area.substr(0, area.find(':'));
    int column = 0, row = 0;
    if (ParseCellReference(first, column, row)) return std::make_pair(column, row);
    // A whole column ("$B:$B") begins at row 1, a whole row ("$4:$4") at column A.
    std::string bare;
    for (char c : first)
        if (c != '$') bare.push_back(c);
    // Needed before the tests below, because all_of is true for an empty text.
    if (bare.empty()) return std::nullopt;
    // The missing half is filled in so that ParseCellReference also checks the limits: "$B" is
    // tried as "B1" and gives column 2, row 1; "$4" is tried as "A4" and gives column 1, row 4.
    if (std::all_of(bare.begin(), bare.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); })) {
        if (ParseCellReference(bare + "1", column, row)) return std::make_pair(column, 1);
    } else if (std::all_of(bare.begin(), bare.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        if (ParseCellReference("A" + bare, column, row)) return std::make_pair(1, row);
    }
    return std::nullopt;
}

// One entry of the workbook's sheet list, kept even if it is no worksheet or its relationship
// cannot be found.
struct Sheet {
    std::string name;
    std::string part;
    // True only if the relationship is of the worksheet type and its part exists. Chart sheets,
    // for example, stay false and cannot be addressed.
    bool worksheet = false;
};

struct DefinedName {
    std::string name;
    // The text as it stands in the file; NameTarget takes it apart when asked.
    std::string formula;
};

}  // namespace

// ---------------------------------------------------------------- cell references

bool ParseCellReference(const std::string& reference, int& column, int& row) {
    // Accepts "B4" and "$B$4" in either letter case, but nothing before or after. The outputs are
    // written only on success, so a caller's values survive a failed try.
    std::size_t k = 0;
    const std::size_t n = reference.size();
    if (k < n && reference[k] == '$') ++k;
    long c = 0;
    std::size_t letters = 0;
    while (k < n && std::isalpha(static_cast<unsigned char>(reference[k]))) {
        // Letters count as base 26 with A as 1 and no zero: "AB" is 1 * 26 + 2 = 28, and "XFD" is
        // 24 * 676 + 6 * 26 + 4 = 16384, the last column.
        c = c * 26 + (std::toupper(static_cast<unsigned char>(reference[k])) - 'A' + 1);
        // Three letters and seven digits are enough for the largest cell, and stopping there keeps
        // the sums far from overflow on long input.
        if (++letters > 3) return false;
        ++k;
    }
    if (letters == 0) return false;
    if (k < n && reference[k] == '$') ++k;
    long r = 0;
    std::size_t digits = 0;
    while (k < n && std::isdigit(static_cast<unsigned char>(reference[k]))) {
        r = r * 10 + (reference[k] - '0');
        if (++digits > 7) return false;
        ++k;
    }
    // k != n refuses trailing text, so a range such as "B4:C9" is not taken for its first cell.
    if (digits == 0 || k != n || c < 1 || c > kMaxColumn || r < 1 || r > kMaxRow) return false;
    column = static_cast<int>(c);
    row = static_cast<int>(r);
    return true;
}

std::string CellReference(int column, int row) {
    std::string letters;
    // The inverse of the sum in ParseCellReference. Taking 1 off first makes up for the missing
    // zero: 28 gives 27 % 26 = 1, "B", then 27 / 26 = 1, "A", so "AB"; 26 gives "Z" and stops.
    for (int c = column; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row);
}

// ---------------------------------------------------------------- the workbook

struct Workbook::Impl {
    // Holds the same names as bytes. Packing goes by this list, so a part removed from one must be
    // removed from the other.
    std::vector<std::string> order;                 // part names, in the archive's order
    std::map<std::string, std::string> bytes;       // part name → bytes as read
    // Keyed by the spelling used in the archive, as actualName gives it; another spelling would
    // make a second copy of the same part.
    std::map<std::string, xml::Document> edited;    // parts changed since reading
    // A part is in here or in edited, never in both. Mutable because reading a cell is const but
    // fills it.
    mutable std::map<std::string, xml::Document> read;   // parts parsed for reading only
    std::string workbookPart;
    std::string sharedStringsPart;
    // Empty when the workbook has no calculation chain or it has been dropped.
    std::string calcChainPart;
    std::vector<Sheet> sheets;
    std::vector<DefinedName> names;
    // Unset until a cell first needs it. It stays valid after edits because SetValue writes texts
    // into the cells and leaves the shared table alone.
    mutable std::optional<std::vector<std::string>> sharedStrings;
    // Both flags are set by SetValue and acted on in Bytes, which does not reset them.
    bool valuesWritten = false;
    bool formulaRemoved = false;

    // A part's bytes, its name matched exactly or else without regard to letter case.
    const std::string* find(const std::string& name) const {
        auto found = bytes.find(name);
        if (found != bytes.end()) return &found->second;
        for (const auto& [part, content] : bytes)
            if (equalsIgnoreCase(part, name)) return &content;
        return nullptr;
    }
    // Returns the key under which the part is stored. A part that is not there keeps the name
    // asked for, so a later error can show it.
    std::string actualName(const std::string& name) const {
        if (bytes.count(name)) return name;
        for (const auto& [part, content] : bytes)
            if (equalsIgnoreCase(part, name)) return part;
        return name;
    }
    // Parses the bytes as read and knows nothing of edits; readDocument is the way to see a
    // changed part.
    xml::Document parsePart(const std::string& name) const {
        const std::string* content = find(name);
        if (!content) notAWorkbook("The workbook", "the part " + name + " is missing");
        try {
            return xml::Document::parse(*content);
        } catch (const xml::ParseError& e) {
            notAWorkbook("The workbook", "the part " + name + " is not readable XML (" + e.Reason + ")");
        }
    }
    // The document of a part for editing (parsed once, then kept).
    xml::Document& document(const std::string& name) {
        const std::string actual = actualName(name);
        auto found = edited.find(actual);
        if (found == edited.end()) {
            auto parsed = read.find(actual);
            if (parsed != read.end()) {
                // An already parsed document is moved rather than parsed again, and its emptied
                // entry is removed so that readDocument cannot find it.
                found = edited.emplace(actual, std::move(parsed->second)).first;
                read.erase(parsed);
            } else {
                found = edited.emplace(actual, parsePart(actual)).first;
            }
        }
        return found->second;
    }
    // The document of a part for reading: the edited one, else parsed once and kept.
    const xml::Document& readDocument(const std::string& name) const {
        const std::string actual = actualName(name);
        // Looking here first lets Value see what SetValue has just written.
        if (auto found = edited.find(actual); found != edited.end()) return found->second;
        auto found = read.find(actual);
        if (found == read.end()) found = read.emplace(actual, parsePart(actual)).first;
        return found->second;
    }
    // Does not parse anything, so asking for a part does not turn an untouched one into an edited
    // one.
    const xml::Document* editedDocument(const std::string& name) const {
        auto found = edited.find(actualName(name));
        return found == edited.end() ? nullptr : &found->second;
    }

    // The relationships of a part: (type, target part) of each internal relationship, by id.
    std::map<std::string, std::pair<std::string, std::string>> relationships(const std::string& part) const {
        std::map<std::string, std::pair<std::string, std::string>> out;
        const std::string relsName = relationshipsOf(part);
        // Having no relationships part is normal and gives an empty map.
        if (!find(relsName)) return out;
        const xml::Document rels = parsePart(relsName);
        for (const xml::Node& r : rels.root().childElements()) {
            // An external target is an address outside the package, which resolveTarget would
            // wrongly turn into a part name.
            if (r.attribute("TargetMode") == "External") continue;
            out[r.attribute("Id")] = {r.attribute("Type"), resolveTarget(folderOf(part), r.attribute("Target"))};
        }
        return out;
    }

    // Expects bytes and order to be filled. The steps depend on each other: the package's
    // relationships name the workbook part, and that part's relationships give the parts behind
    // the sheets.
    void load() {
        // The workbook part, from the package's relationships.
        for (const auto& [id, rel] : relationships("")) {
            (void)id;
            if (endsWith(rel.first, kOfficeDocument)) workbookPart = actualName(rel.second);
        }
        if (workbookPart.empty() || !find(workbookPart)) notAWorkbook("The file", "it has no workbook part");
        const auto rels = relationships(workbookPart);
        for (const auto& [id, rel] : rels) {
            (void)id;
            if (endsWith(rel.first, kSharedStrings)) sharedStringsPart = actualName(rel.second);
            if (endsWith(rel.first, kCalcChain)) calcChainPart = actualName(rel.second);
        }
        const xml::Document book = parsePart(workbookPart);
        const std::string p = prefixOf(book.root());
        if (xml::Node list = book.root().firstChildElement(p + "sheets")) {
            for (const xml::Node& s : list.childElements()) {
                Sheet sheet;
                sheet.name = s.attribute("name");
                auto rel = rels.find(s.attribute("id"));   // r:id
                if (rel != rels.end()) {
                    sheet.part = actualName(rel->second.second);
                    // The part must exist as well, so a sheet marked as a worksheet can be looked
                    // up without a further check.
                    sheet.worksheet = endsWith(rel->second.first, kWorksheet) && find(sheet.part);
                }
                sheets.push_back(sheet);
            }
        }
        if (xml::Node list = book.root().firstChildElement(p + "definedNames")) {
            for (const xml::Node& d : list.childElements()) {
                // A sheet's own name may repeat a workbook-wide one with another target, and
                // lookups here go by name alone.
                if (d.hasAttribute("localSheetId")) continue;   // a name of one sheet
                names.push_back({d.attribute("name"), d.text()});
            }
        }
    }

    // The match is exact, including case. The returned reference needs no null check, since a
    // missing sheet raises an error.
    const Sheet& worksheet(const std::string& name) const {
        for (const Sheet& s : sheets)
            if (s.worksheet && s.name == name) return s;
        notACell("The workbook has no worksheet named '" + name + "'.");
    }

    const std::vector<std::string>& strings() const {
        if (!sharedStrings) {
            sharedStrings.emplace();
            if (!sharedStringsPart.empty() && find(sharedStringsPart)) {
                const xml::Document table = parsePart(sharedStringsPart);
                const std::string p = prefixOf(table.root());
                // Cells refer to a text by its position, so an item without text is still added;
                // leaving it out would shift those after it.
                for (const xml::Node& si : table.root().childElements())
                    if (si.name() == p + "si") sharedStrings->push_back(richText(si, p));
            }
        }
        return *sharedStrings;
    }

    // Removes the calculation chain (its part, its relationship, its content type): it
    // lists the formula cells, and one that no longer holds a formula makes the chain wrong.
    void dropCalcChain() {
        if (calcChainPart.empty() || !find(calcChainPart)) return;
        // A copy, because the part is still needed after the entries are changed and calcChainPart
        // is cleared.
        const std::string part = actualName(calcChainPart);
        xml::Document& rels = document(relationshipsOf(workbookPart));
        for (xml::Node r : rels.root().childElements())
            if (endsWith(r.attribute("Type"), kCalcChain)) r.remove();
        if (find(kContentTypes)) {
            xml::Document& types = document(kContentTypes);
            // The content types name parts from the package root, so "xl/calcChain.xml" is listed
            // as "/xl/calcChain.xml".
            for (xml::Node o : types.root().childElements())
                if (equalsIgnoreCase(o.attribute("PartName"), "/" + part)) o.remove();
        }
        // The part has to leave the order too: Part gives an empty text for an unknown name, and
        // Bytes would pack an empty part.
        bytes.erase(part);
        edited.erase(part);
        read.erase(part);
        order.erase(std::remove(order.begin(), order.end(), part), order.end());
        calcChainPart.clear();
    }

    // Marks the workbook to be calculated when it is next opened (<calcPr fullCalcOnLoad>),
    // with calcPr in its place among the workbook's elements.
    void calculateOnLoad() {
        // The results stored with formulas may no longer fit the cells that were written, so the
        // program that opens the file has to work them out.
        xml::Document& book = document(workbookPart);
        xml::Node root = book.root();
        const std::string p = prefixOf(root);
        // An existing element keeps its other attributes and its place.
        xml::Node calc = root.firstChildElement(p + "calcPr");
        if (!calc) {
            calc = root.appendElement(p + "calcPr");
            // The elements that follow calcPr in a workbook move behind it again.
            static const char* const after[] = {"oleSize", "customWorkbookViews", "pivotCaches", "smartTagPr",
                                                "smartTagTypes", "webPublishing", "fileRecoveryPr",
                                                "webPublishObjects", "extLst"};
            // Collected first and moved afterwards, so they keep their order among themselves
            // behind the new element.
            std::vector<xml::Node> later;
            for (const xml::Node& child : root.childElements())
                for (const char* name : after)
                    if (child.name() == p + name) later.push_back(child);
            for (const xml::Node& node : later) root.appendChild(node);
        }
        calc.setAttribute("fullCalcOnLoad", "1");
    }
};

Workbook::Workbook(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// The moves and the destructor are defined here, below Impl, because unique_ptr needs the complete
// type to delete it.
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

// Also an entry point of its own, so it checks the limits again instead of relying on FromBytes.
// Parts must be complete before load() follows the relationships.
Workbook Workbook::FromParts(const std::vector<std::pair<std::string, std::string>>& parts) {
    auto impl = std::make_unique<Impl>();
    std::size_t total = 0;
    for (const auto& [name, content] : parts) {
        if (impl->bytes.count(name)) notAWorkbook("The workbook", "the part " + name + " is there twice");
        total += content.size();
        if (content.size() > MaxPartBytes) notAWorkbook("The workbook", partTooLarge(name));
        if (total > kMaxTotalBytes) notAWorkbook("The workbook", kPartsTooLarge);
        if (impl->order.size() >= MaxParts) notAWorkbook("The workbook", "it has too many parts");
        impl->order.push_back(name);
        impl->bytes[name] = content;
    }
    impl->load();
    return Workbook(std::move(impl));
}

Workbook Workbook::Open(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) raise(err::FileNotFound, "File not found: " + path.string(), kSource);
    const auto size = std::filesystem::file_size(path, ec);
    // Checked before the buffer is allocated, so a huge file costs no memory.
    if (ec || size > MaxFileBytes) notAWorkbook(path.string(), "the file is too large");
    std::string file(static_cast<std::size_t>(size), '\0');
    {
        std::ifstream in(path, std::ios::binary);
        in.read(file.data(), static_cast<std::streamsize>(file.size()));
        // Reading fewer bytes than asked for sets the fail state, so a file that shrank after its
        // size was taken is reported here.
        if (!in) raise(err::FileAccess, "Cannot read the file " + path.string(), kSource);
    }
    return FromBytes(file, path.string());
}

Workbook Workbook::FromBytes(const std::string& file, const std::string& name) {
    // Repeated from Open because bytes can also be handed in directly.
    if (file.size() > MaxFileBytes) notAWorkbook(name, "the file is too large");
    zip_error_t error;
    zip_error_init(&error);
    // The 0 means that the library borrows the buffer instead of freeing it, so file has to
    // outlive the archive.
    zip_source_t* source = zip_source_buffer_create(file.data(), file.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!archive) {
        // Only a successful open hands the source to the archive; after a failure it still has to
        // be freed here.
        if (source) zip_source_free(source);
        const std::string reason = detail::ZipErrorWords(&error, ArchiveKind::Workbook, file);
        zip_error_fini(&error);
        notAWorkbook(name, reason);
    }
    zip_error_fini(&error);

    std::vector<std::pair<std::string, std::string>> parts;
    // Faults inside the loop are noted, not raised, so that the archive is discarded before the
    // error leaves the function.
    std::string fault;
    std::size_t total = 0;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0 || static_cast<std::size_t>(count) > MaxParts) fault = "it has too many parts";
    for (zip_int64_t k = 0; fault.empty() && k < count; ++k) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(k), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            fault = readFault(archive);
            break;
        }
        const std::string part = stat.name;
        if (!part.empty() && part.back() == '/') continue;   // a folder entry
        // The declared size is checked before memory of that size is taken below. An entry without
        // a declared size is refused too.
        if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > MaxPartBytes) {
            fault = partTooLarge(part);
            break;
        }
        // The sum is tested with the new part included, before it is unpacked.
        if (total + stat.size > kMaxTotalBytes) {
            fault = kPartsTooLarge;
            break;
        }
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
            fault = "it is password-protected";
            break;
        }
        zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(k), 0);
        if (!entry) {
            fault = readFault(archive);
            break;
        }
        std::string content(static_cast<std::size_t>(stat.size), '\0');
        const zip_int64_t got = content.empty() ? 0 : zip_fread(entry, content.data(), content.size());
        char beyond = 0;
        // Only a read to the end of the entry makes the zip library check its checksum.
        const zip_int64_t more = got >= 0 ? zip_fread(entry, &beyond, 1) : -1;
        // Three things must hold: the read worked, it gave the declared size, and one more byte
        // gives 0 for the end. A byte beyond the declared size or a failed checksum makes more
        // differ from 0.
        if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size || more != 0) fault = "the part " + part + " is damaged";
        if (zip_fclose(entry) != 0 && fault.empty()) fault = "the part " + part + " is damaged";
        total += content.size();
        parts.emplace_back(part, std::move(content));
    }
    zip_discard(archive);
    if (!fault.empty()) notAWorkbook(name, fault);
    try {
        return FromParts(parts);
    } catch (const Error& e) {
        // Other errors pass through unchanged.
        if (e.Number != err::BadFileFormat) throw;
        // The same reason, naming the file.
        const std::string prefix = "The workbook is not an Excel workbook (.xlsx): ";
        // With the prefix removed, only the reason is left to be joined to the file's name. A
        // description that begins otherwise is kept whole.
        const std::string reason = e.Description.rfind(prefix, 0) == 0 ? e.Description.substr(prefix.size()) : e.Description;
        notAWorkbook(name, reason);
    }
}

// In the order of the workbook's sheet list, without sheets that hold no cells, such as chart
// sheets.
std::vector<std::string> Workbook::WorksheetNames() const {
    std::vector<std::string> out;
    for (const Sheet& s : impl_->sheets)
        if (s.worksheet) out.push_back(s.name);
    return out;
}

bool Workbook::WorksheetExists(const std::string& sheet) const {
    const auto names = WorksheetNames();
    return std::find(names.begin(), names.end(), sheet) != names.end();
}

// Workbook-wide names only, since load() leaves out those of a single sheet.
std::vector<std::string> Workbook::Names() const {
    std::vector<std::string> out;
    for (const DefinedName& d : impl_->names) out.push_back(d.name);
    return out;
}

bool Workbook::NameExists(const std::string& name) const {
    return std::any_of(impl_->names.begin(), impl_->names.end(), [&](const DefinedName& d) { return d.name == name; });
}

// Resolves a name to the first cell it refers to, in a form that Value and SetValue accept.
CellAddress Workbook::NameTarget(const std::string& name) const {
    const DefinedName* found = nullptr;
    for (const DefinedName& d : impl_->names)
        if (d.name == name) found = &d;
    if (!found) notACell("The workbook has no name " + name + ".");
    const std::string formula = trim(found->formula);
    // "Sheet!$B$4", "'Sheet name'!$B$4:$C$5", the first area of a union ("A!$B$4,A!$C$9").
    std::string sheet;
    std::size_t k = 0;
    // Inside quotes a doubled quote stands for one, so 'It''s'!$B$4 gives the sheet It's. Either
    // branch leaves k at the "!" of a well-formed reference.
    if (!formula.empty() && formula[0] == '\'') {
        for (k = 1; k < formula.size(); ++k) {
            if (formula[k] != '\'') {
                sheet.push_back(formula[k]);
            } else if (k + 1 < formula.size() && formula[k + 1] == '\'') {
                sheet.push_back('\'');
                ++k;
            } else {
                break;
            }
        }
        ++k;   // the closing quote
    } else {
        while (k < formula.size() && formula[k] != '!') sheet.push_back(formula[k++]);
    }
    // A missing closing quote leaves k past the end, so it fails here too, as does a formula that
    // names no sheet.
    if (k >= formula.size() || formula[k] != '!' || sheet.empty())
        notACell("The name " + name + " does not refer to a range of a worksheet.");
    std::string area = formula.substr(k + 1);
    // The sheet name is already cut off, so a comma in it cannot be mistaken for the one between
    // two areas.
    area = area.substr(0, area.find(','));
    const auto cell = firstCellOfArea(area);
    const Sheet* target = nullptr;
    // Case is ignored here, but the result carries the sheet's own spelling, because the later
    // lookup by worksheet() is exact.
    for (const Sheet& s : impl_->sheets)
        if (s.worksheet && equalsIgnoreCase(s.name, sheet)) target = &s;
    if (!cell || !target) notACell("The name " + name + " does not refer to a range of a worksheet.");
    return {target->name, CellReference(cell->first, cell->second)};
}

namespace {

// Shows how far the search got: without a row there is no cell either, and SetValue creates what
// is missing.
struct CellPlace {
    xml::Node sheetData;
    xml::Node row;    // null when the row is missing
    xml::Node cell;   // null when the cell is missing
};

// The number of a worksheet row: its "r" attribute, or the one after the row before when
// it has none. A number that is not a whole row number of a worksheet (1 to 1048576) is a
// damaged file.
int rowNumberOf(const xml::Node& row, int previous) {
    // With previous starting at 0, a first row without a number is row 1, and one that follows row
    // 5 is row 6.
    const std::string attribute = row.attribute("r");
    if (attribute.empty()) return previous + 1;
    const std::string text = trim(attribute);
    int number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The test of end refuses trailing text such as "4x", and ec covers a number too large for
    // int. Spaces are trimmed first because from_chars does not skip them.
    if (ec != std::errc() || end != text.data() + text.size() || number < 1 || number > kMaxRow)
        raise(err::BadFileFormat, "A worksheet row is numbered " + QuotedValue(attribute) + ", not a row number from 1 to " +
                                      std::to_string(kMaxRow) + ".", kSource);
    return number;
}

// The row and cell of a reference in a worksheet's <sheetData>; rows and cells without
// their "r" attribute count on from the one before, as a spreadsheet program reads them.
CellPlace locate(const xml::Node& root, const std::string& p, int column, int row) {
    CellPlace place;
    place.sheetData = root.firstChildElement(p + "sheetData");
    if (!place.sheetData) return place;
    int rowNumber = 0;
    for (const xml::Node& r : place.sheetData.childElements()) {
        if (r.name() != p + "row") continue;
        // Numbers have to be followed through the skipped rows as well, since a later row may
        // count on from them.
        rowNumber = rowNumberOf(r, rowNumber);
        if (rowNumber != row) continue;
        place.row = r;
        int columnNumber = 0;
        for (const xml::Node& c : r.childElements()) {
            if (c.name() != p + "c") continue;
            int cellColumn = 0, cellRow = 0;
            // Only the column is taken from the cell's reference; the row is the one it was found
            // in.
            columnNumber = ParseCellReference(c.attribute("r"), cellColumn, cellRow) ? cellColumn : columnNumber + 1;
            if (columnNumber == column) {
                place.cell = c;
                break;
            }
        }
        break;
    }
    return place;
}

}  // namespace

CellValue Workbook::Value(const CellAddress& address) const {
    const Sheet& sheet = impl_->worksheet(address.sheet);
    int column = 0, row = 0;
    if (!ParseCellReference(address.cell, column, row)) notACell("There is no cell " + address.cell + ".");
    const xml::Document& document = impl_->readDocument(sheet.part);
    const std::string p = prefixOf(document.root());
    const CellPlace place = locate(document.root(), p, column, row);
    // A cell missing from the file is simply empty, not an error.
    if (!place.cell) return std::monostate{};
    const std::string type = place.cell.attribute("t");
    if (type == "inlineStr") {
        xml::Node is = place.cell.firstChildElement(p + "is");
        return is ? CellValue(richText(is, p)) : CellValue(std::string());
    }
    xml::Node v = place.cell.firstChildElement(p + "v");
    // A cell may exist only for its style; without a value it reads as empty.
    if (!v) return std::monostate{};
    const std::string text = v.text();
    if (type == "s") {
        const auto& strings = impl_->strings();
        const double index = ReadLeadingNumber(text);
        // The range is tested as a double, before the conversion to an index, where a negative or
        // huge number would be undefined.
        if (index < 0 || index >= static_cast<double>(strings.size()))
            raise(err::BadFileFormat, "The cell " + address.sheet + "!" + address.cell + " names a missing text.", kSource);
        return strings[static_cast<std::size_t>(index)];
    }
    // Formula texts, error values and dates in text form are returned as written.
    if (type == "str" || type == "e" || type == "d") return text;
    // What is left is numbers, and booleans, which are stored as 1 or 0.
    return ReadLeadingNumber(text);
}

void Workbook::SetValue(const CellAddress& address, const CellValue& value) {
    // Sheet and address are checked before the part is opened for editing, so a wrong address
    // leaves the workbook unchanged.
    const Sheet sheet = impl_->worksheet(address.sheet);
    int column = 0, row = 0;
    if (!ParseCellReference(address.cell, column, row)) notACell("There is no cell " + address.cell + ".");
    xml::Document& document = impl_->document(sheet.part);
    xml::Node root = document.root();
    const std::string p = prefixOf(root);
    CellPlace place = locate(root, p, column, row);
    if (!place.sheetData) raise(err::BadFileFormat, "The worksheet " + sheet.name + " has no cells.", kSource);
    const std::string reference = CellReference(column, row);

    if (!place.row) {
        // A new row, in row order: every row numbered, the later ones moved behind it.
        int rowNumber = 0;
        std::vector<xml::Node> later;
        for (xml::Node r : place.sheetData.childElements()) {
            if (r.name() != p + "row") continue;
            rowNumber = rowNumberOf(r, rowNumber);
            // Written out even where it was only implied, because a row that counts on from its
            // neighbour would get another number once the new row stands between them.
            r.setAttribute("r", std::to_string(rowNumber));
            if (rowNumber > row) later.push_back(r);
        }
        place.row = place.sheetData.appendElement(p + "row");
        place.row.setAttribute("r", std::to_string(row));
        for (const xml::Node& r : later) place.sheetData.appendChild(r);
    }
    if (!place.cell) {
        // Same method as for rows: with cells A and C present and B wanted, C is noted, B is
        // appended, and C is moved behind it. In a new row there is nothing to move.
        int columnNumber = 0;
        std::vector<xml::Node> later;
        for (xml::Node c : place.row.childElements()) {
            if (c.name() != p + "c") continue;
            int cellColumn = 0, cellRow = 0;
            columnNumber = ParseCellReference(c.attribute("r"), cellColumn, cellRow) ? cellColumn : columnNumber + 1;
            c.setAttribute("r", CellReference(columnNumber, row));
            if (columnNumber > column) later.push_back(c);
        }
        place.cell = place.row.appendElement(p + "c");
        for (const xml::Node& c : later) place.row.appendChild(c);
    }
    xml::Node cell = place.cell;
    cell.setAttribute("r", reference);

    // The cell's value and formula give way to the new value; its style stays.
    if (xml::Node f = cell.firstChildElement(p + "f")) {
        // Of the cells sharing a formula, the one with "ref" holds its text and the others only
        // point to it, so removing it would break them. A cell that merely points to one can be
        // overwritten.
        if (f.hasAttribute("ref") && f.attribute("t") == "shared")
            notACell("The cell " + address.sheet + "!" + reference + " holds a formula that other cells share.");
        f.remove();
        impl_->formulaRemoved = true;
    }
    for (const char* name : {"v", "is"})
        while (xml::Node old = cell.firstChildElement(p + name)) old.remove();
    // An old type would change how the new value is read: with "s" left in place, the number 3
    // would be taken for the fourth shared text.
    cell.removeAttribute("t");
    // An empty value matches neither branch and leaves a cell with only its reference and style.
    if (const auto* number = std::get_if<double>(&value)) {
        cell.appendTextElement(p + "v", WriteNumberBare(*number));
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        cell.setAttribute("t", "inlineStr");
        xml::Node t = cell.appendElement(p + "is").appendTextElement(p + "t", xmlSafe(*text));
        // Without this, spaces at the start and end of the text could be lost when the file is
        // read.
        t.setAttribute("xml:space", "preserve");
    }
    impl_->valuesWritten = true;
}

// The current content of a part: an edited one is written out from its document, an untouched one
// comes back byte for byte, and an unknown name gives an empty text.
std::string Workbook::Part(const std::string& name) const {
    if (const xml::Document* document = impl_->editedDocument(name)) return document->toString(false);
    const std::string* content = impl_->find(name);
    return content ? *content : std::string();
}

std::string Workbook::Bytes() {
    // Both steps change parts, and the first also shortens the order, so they must come before
    // names and contents are gathered.
    if (impl_->formulaRemoved) impl_->dropCalcChain();
    if (impl_->valuesWritten) impl_->calculateOnLoad();

    // Every part's bytes, kept alive until the archive is closed.
    std::vector<std::string> contents;
    contents.reserve(impl_->order.size());
    std::vector<std::string> names = impl_->order;
    // The content types first, as spreadsheet programs write them.
    std::stable_partition(names.begin(), names.end(), [](const std::string& n) { return n == kContentTypes; });
    for (const std::string& name : names) contents.push_back(Part(name));

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) {
        zip_error_fini(&error);
        raise(err::OutOfMemory, "Cannot build the workbook", kSource);
    }
    // Takes a second reference. Closing the archive gives up its own, and the finished bytes are
    // still to be fetched from target afterwards.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(target);
        raise(err::OutOfMemory, "Cannot build the workbook", kSource);
    }
    std::string fault;
    for (std::size_t k = 0; k < names.size() && fault.empty(); ++k) {
        zip_source_t* entry = zip_source_buffer(archive, contents[k].data(), contents[k].size(), 0);
        // From here a successful add makes the archive the owner of the entry; a failed one leaves
        // it to be freed below.
        const zip_int64_t index = entry ? zip_file_add(archive, names[k].c_str(), entry, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (entry) zip_source_free(entry);
            fault = detail::ZipPackErrorWords(zip_get_error(archive));
        } else if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                            contents[k].size() < kStoredBelowBytes ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                            6) != 0) {
            fault = detail::ZipPackErrorWords(zip_get_error(archive));
        }
    }
    // The packing happens here: zip_close reads the borrowed contents and writes target. If it
    // fails the archive stays open, hence the discard below.
    if (fault.empty() && zip_close(archive) != 0) fault = detail::ZipPackErrorWords(zip_get_error(archive));
    if (!fault.empty()) {
        zip_discard(archive);
        // Gives back the extra reference, after the discard has released the archive's.
        zip_source_free(target);
        raise(err::FileAccess, "Cannot build the workbook: " + fault, kSource);
    }
    std::string bytes = detail::TakeSourceBytes(target);
    if (bytes.empty()) raise(err::FileAccess, "Cannot build the workbook", kSource);
    return bytes;
}

// The bytes are complete before the path is touched, so a fault while packing leaves an existing
// file as it was.
void Workbook::Save(const std::filesystem::path& path) { Save(path, Bytes()); }

void Workbook::Save(const std::filesystem::path& path, const std::string& bytes) {
    ReplaceFileContent(path, bytes, kSource);
}

}  // namespace drev::storage
