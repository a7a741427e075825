#pragma once
// Project files made from the program's own: a structure-aware generator for the property
// every project file holds (drev/test/project_property.h), its fuzz target
// (fuzz/project_property_fuzz.cpp) and the walks' received projects. It starts from a
// project file of the samples or the test fixtures and changes it as files from other
// programs, the converter, older versions and hands come: a field of the schema set to an
// edge of its kind (0, -1, the largest number, no value, the element missing, a long or
// odd text), to the value of a field it is tied to (a recycle's option and flow, a stage
// recycle's source, ratio and flow, the shares of the feed waters, a pass's name and
// number, the flows of a pass and the case, blending, the entry mode, water types), or to
// the value of the same field in another row; rows added (renumbered as the program
// numbers them, or a feed water copied thousands of times without its analysis), dropped,
// repeated as they are and reordered; and archives of several entries. Every choice comes
// from a Choices: a seed (tests and walks: the same seed, the same files) or the bytes of a
// fuzzer's input, so that libFuzzer's mutations of the bytes are mutations of the
// choices.
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drev/base/xml.h"
#include "drev/storage/project_schema_types.h"
#include "drev/storage/zip_file.h"
#include "drev/test/project_rows.h"

namespace drev::test {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- choices

// Where the generator's choices come from: a seed, or the bytes of an input (each choice
// takes four of them; past their end every choice is the first).
class Choices {
public:
    explicit Choices(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    Choices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint32_t next() {
        if (data_) {
            std::uint32_t value = 0;
            for (int k = 0; k < 4; ++k) value = (value << 8) | (at_ < size_ ? data_[at_++] : 0u);
            return value;
        }
        // splitmix64: the same numbers on every machine and library.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        const auto value = static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
        for (int shift = 24; shift >= 0; shift -= 8) drawn_.push_back(static_cast<char>((value >> shift) & 0xFFu));
        return value;
    }
    // The choices a seed made, as the bytes that make them again (an input of the fuzz
    // target that makes the same file).
    const std::string& drawn() const { return drawn_; }
    // A number from 0 to n - 1 (n > 0).
    std::size_t below(std::size_t n) { return n == 0 ? 0 : next() % n; }
    bool percent(unsigned p) { return next() % 100u < p; }
    template <class T>
    const T& of(const std::vector<T>& items) {
        return items[below(items.size())];
    }
    // An index into weights, chosen in proportion to them.
    std::size_t weighted(const std::vector<unsigned>& weights) {
        unsigned total = 0;
        for (unsigned w : weights) total += w;
        std::size_t pick = below(total);
        for (std::size_t k = 0; k < weights.size(); ++k) {
            if (pick < weights[k]) return k;
            pick -= weights[k];
        }
        return 0;
    }

private:
    std::uint64_t state_ = 0;
    std::string drawn_;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0, at_ = 0;
};

// ---------------------------------------------------------------- a generated file

struct ArchiveEntryToWrite {
    std::string name;
    std::string content;
    bool deflated = true;
    bool protectedByPassword = false;
};

struct GeneratedProject {
    std::string base;                            // the file it was made from (source-relative)
    std::vector<std::string> changes;            // what was changed, one line each
    std::vector<ArchiveEntryToWrite> entries;    // the archive's entries, in order

    std::string description() const {
        std::string text = base;
        for (const std::string& change : changes) text += "\n  " + change;
        return text;
    }
    // The archive written to `file` (replaced); false when the zip library cannot write it.
    bool write(const fs::path& file) const {
        int error = 0;
        zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!archive) return false;
        for (const ArchiveEntryToWrite& entry : entries) {
            zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
            const zip_int64_t index = source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
            if (index < 0) {
                if (source) zip_source_free(source);
                zip_discard(archive);
                return false;
            }
            const auto at = static_cast<zip_uint64_t>(index);
            zip_set_file_compression(archive, at, entry.deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
            if (entry.protectedByPassword) zip_file_set_encryption(archive, at, ZIP_EM_AES_256, "received");
        }
        if (zip_close(archive) != 0) {
            zip_discard(archive);
            return false;
        }
        return true;
    }
};

// ---------------------------------------------------------------- the generator

class ProjectGenerator {
public:
    // The project files among the samples and the test fixtures that the generator starts
    // from (each a sound archive of a project document; a file larger than `mostBytes` is
    // left out).
    static std::vector<fs::path> SourcesOf(const fs::path& sourceDir, std::uintmax_t mostBytes = 64 * 1024) {
        std::vector<fs::path> files;
        for (const char* folder : {"data/samples", "app/storage/tests/fixtures", "app/program/journeys/fixtures",
                                   "app/program/tests/fixtures"}) {
            if (!fs::is_directory(sourceDir / folder)) continue;
            for (const auto& entry : fs::recursive_directory_iterator(sourceDir / folder))
                if (entry.is_regular_file() && entry.path().extension() == ".drev" && entry.file_size() <= mostBytes)
                    files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // The bases: each file's project document, read with the data folder's schema (files
    // whose document does not read are left out); `sourceDir` names them in descriptions.
    ProjectGenerator(const std::vector<fs::path>& files, const fs::path& dataFolder, const fs::path& sourceDir)
        : types_(storage::ProjectFieldTypes::FromFile(dataFolder / storage::ZipFile::ProjectSchemaFile)) {
        const storage::ZipFile archive(dataFolder);
        for (const fs::path& file : files) {
            try {
                xml::Document document;
                archive.LoadProject(document, file);
                if (!document.root().firstChildElement("tblDREVProject")) continue;
                bases_.push_back({file.lexically_relative(sourceDir).string(), document.toString(false)});
            } catch (const std::exception&) {
                // damaged on purpose: the fixtures of refused archives
            }
        }
    }

    std::size_t baseCount() const { return bases_.size(); }
    const storage::ProjectFieldTypes& types() const { return types_; }

    // One project file: a base, one to three changes, and its archive.
    GeneratedProject generate(Choices& choices) const {
        GeneratedProject made;
        if (bases_.empty()) return made;
        const Base& base = bases_[choices.below(bases_.size())];
        made.base = base.name;
        xml::Document document = xml::Document::parse(base.text);
        const std::size_t changes = 1 + choices.weighted({6, 3, 1});
        for (std::size_t k = 0; k < changes; ++k) change(document, choices, made.changes);
        archive(document.toString(false), choices, made);
        return made;
    }

private:
    struct Base {
        std::string name, text;
    };

    // ---- places

    static std::vector<xml::Node> rowsOf(const xml::Node& parent, std::string_view name) {
        std::vector<xml::Node> rows;
        if (!parent) return rows;
        for (const xml::Node& child : parent.childElements())
            if (child.isElementNamed(name)) rows.push_back(child);
        return rows;
    }
    static bool isRow(const xml::Node& node) { return node.name().rfind("tbl", 0) == 0; }

    // Every row of the document (the project's, each case's, feed's, concentration's, pass's
    // and stage's), in document order.
    static void collectRows(const xml::Node& row, std::vector<xml::Node>& rows) {
        rows.push_back(row);
        for (const xml::Node& child : row.childElements())
            if (isRow(child)) collectRows(child, rows);
    }
    static std::vector<xml::Node> allRows(const xml::Document& document) {
        std::vector<xml::Node> rows;
        if (const xml::Node project = document.root().firstChildElement("tblDREVProject")) collectRows(project, rows);
        return rows;
    }
    static std::vector<xml::Node> fieldsOf(const xml::Node& row) {
        std::vector<xml::Node> fields;
        for (const xml::Node& child : row.childElements())
            if (!isRow(child)) fields.push_back(child);
        return fields;
    }
    // "Case 2, pass 1, Pass_Name": where a field stands, for the description.
    static std::string placeOf(const xml::Node& node) {
        std::vector<std::string> parts;
        for (xml::Node at = node; at && at.isElement(); at = at.parent()) {
            const std::string name = at.name();
            if (name == "dataroot" || name == "tblDREVProject") break;
            if (!isRow(at)) {
                parts.push_back(name);
                continue;
            }
            const auto siblings = rowsOf(at.parent(), name);
            const auto place = std::find(siblings.begin(), siblings.end(), at) - siblings.begin() + 1;
            static const std::map<std::string, std::string> words = {{"tblDREVCases", "case"},
                                                                     {"tblDREVCaseFeed", "feed"},
                                                                     {"tblDREVCaseFeedConc", "conc"},
                                                                     {"tblDREVSysPasses", "pass"},
                                                                     {"tblDREVSysStages", "stage"}};
            const auto word = words.find(name);
            parts.push_back((word == words.end() ? name : word->second) + " " + std::to_string(place));
        }
        std::string text;
        for (auto part = parts.rbegin(); part != parts.rend(); ++part) text += (text.empty() ? "" : ", ") + *part;
        return text.empty() ? "project" : text;
    }
    // A field of a row set to `value`; a row without the field (dropped by an earlier change)
    // keeps lacking it. The field, or none.
    static xml::Node assign(xml::Node row, const char* field, const std::string& value) {
        xml::Node element = row ? row.firstChildElement(field) : xml::Node();
        if (element) element.setText(value);
        return element;
    }
    static void set(xml::Node row, const char* field, const std::string& value, std::vector<std::string>& log) {
        if (const xml::Node element = assign(row, field, value)) log.push_back(placeOf(element) + " = \"" + value + "\"");
    }
    static double number(const xml::Node& row, const char* field) {
        const xml::Node element = row ? row.firstChildElement(field) : xml::Node();
        if (!element) return 0;
        try {
            return std::stod(element.text());
        } catch (const std::exception&) {
            return 0;
        }
    }
    // A field's number as a whole number, within what a number of a row (a case's or feed
    // water's) can hold whatever an earlier change wrote there ("1e300", "inf", none: 0).
    static long long whole(double value) {
        constexpr double most = 2147483647.0;
        return std::isfinite(value) ? static_cast<long long>(std::clamp(value, -most, most)) : 0;
    }
    static std::string text(double value) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.17g", value);
        std::string shortest = buffer;
        for (int digits = 1; digits <= 17; ++digits) {
            std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
            if (std::stod(buffer) == value) return buffer;
        }
        return shortest;
    }

    // ---- the edges of each kind of field

    static const std::vector<std::string>& edgesOf(storage::FieldKind kind) {
        using K = storage::FieldKind;
        static const std::vector<std::string> whole16 = {"0", "1", "-1", "2", "3", "4", "99", "32767", "-32768"};
        static const std::vector<std::string> whole32 = {"0", "1", "-1", "2", "3", "2147483647", "-2147483648"};
        static const std::vector<std::string> real = {"0",     "-0",   "1",     "-1",   "0.5",    "0.999", "1.0009",
                                                      "1.5",   "-0.5", "1e-6",  "1e-300", "5",    "1e6",   "1e300",
                                                      "-1e300", "2.5", "100",   "1E-45", "3.4e38", "-1e-6"};
        static const std::vector<std::string> truth = {"true", "false", "1", "0"};
        static const std::vector<std::string> texts = {"",         " ",           "Pass 1",  "Pass 2",   "Stage 1",
                                                       "40000",    "1e20",        "& <Ende> \"x\"", "Kläranlage Ü",
                                                       std::string(300, 'n'), "Calc", "None", "Spec"};
        static const std::vector<std::string> dates = {"", "1899-12-30T00:00:00", "9999-12-31T23:59:59",
                                                       "2026-01-01T00:00:00", "1753-01-01T00:00:00"};
        switch (kind) {
        case K::Int16: return whole16;
        case K::Int32: return whole32;
        case K::Single:
        case K::Double: return real;
        case K::Boolean: return truth;
        case K::DateTime: return dates;
        case K::Text: return texts;
        }
        return texts;
    }

    // ---- the changes

    void change(xml::Document& document, Choices& choices, std::vector<std::string>& log) const {
        switch (choices.weighted({26, 34, 8, 16, 4, 4, 8})) {
        case 0: return fieldAtAnEdge(document, choices, log);
        case 1: return tiedFields(document, choices, log);
        case 2: return sameFieldAsAnotherRow(document, choices, log);
        case 3: return rows(document, choices, log);
        case 4: return manyFeedWaters(document, choices, log);
        case 5: return fieldWithoutValue(document, choices, log);
        default: return entryMode(document, choices, log);
        }
    }

    void fieldAtAnEdge(xml::Document& document, Choices& choices, std::vector<std::string>& log) const {
        const auto rows = allRows(document);
        if (rows.empty()) return;
        const xml::Node row = choices.of(rows);
        auto fields = fieldsOf(row);
        if (fields.empty()) return;
        xml::Node field = choices.of(fields);
        const auto kind = types_.FindKind(row.name(), field.name());
        const std::string value = choices.of(edgesOf(kind.value_or(storage::FieldKind::Text)));
        field.setText(value);
        log.push_back(placeOf(field) + " = \"" + value.substr(0, 40) + (value.size() > 40 ? "…" : "") + "\"");
    }

    void fieldWithoutValue(xml::Document& document, Choices& choices, std::vector<std::string>& log) const {
        const auto rows = allRows(document);
        if (rows.empty()) return;
        auto fields = fieldsOf(choices.of(rows));
        if (fields.empty()) return;
        xml::Node field = choices.of(fields);
        if (choices.percent(50)) {
            log.push_back(placeOf(field) + " missing");
            field.remove();
        } else {
            field.setText("");
            log.push_back(placeOf(field) + " = \"\"");
        }
    }

    void sameFieldAsAnotherRow(xml::Document& document, Choices& choices, std::vector<std::string>& log) const {
        const auto rows = allRows(document);
        if (rows.empty()) return;
        const xml::Node row = choices.of(rows);
        std::vector<xml::Node> others;
        for (const xml::Node& other : rows)
            if (other != row && other.name() == row.name()) others.push_back(other);
        auto fields = fieldsOf(row);
        if (others.empty() || fields.empty()) return;
        xml::Node field = choices.of(fields);
        const xml::Node from = choices.of(others).firstChildElement(field.name());
        if (!from) return;
        field.setText(from.text());
        log.push_back(placeOf(field) + " = \"" + from.text().substr(0, 40) + "\" (as " + placeOf(from) + ")");
    }

    // Fields the program's rules tie together, changed together or to each other's values.
    void tiedFields(xml::Document& document, Choices& choices, std::vector<std::string>& log) const {
        const auto cases = rowsOf(document.root().firstChildElement("tblDREVProject"), "tblDREVCases");
        if (cases.empty()) return;
        const xml::Node item = choices.of(cases);
        const auto passes = rowsOf(item, "tblDREVSysPasses");
        const auto feeds = rowsOf(item, "tblDREVCaseFeed");
        const xml::Node pass = passes.empty() ? xml::Node() : choices.of(passes);
        const auto stages = rowsOf(pass, "tblDREVSysStages");
        const double passFeed = number(pass, "Feed_Flow"), passPermeate = number(pass, "Perm_Flow");
        switch (choices.weighted({18, 16, 14, 8, 8, 8, 6, 6})) {
        case 0: {   // a pass recycle: its option and its flow, of a second pass's concentrate
            if (passes.size() == 1 && choices.percent(60)) {
                xml::Node second = CopyRowAfter(passes.front());
                renumber(second);
                log.push_back(placeOf(second) + " added as the pass count's arrow adds it");
            }
            const auto now = rowsOf(item, "tblDREVSysPasses");
            const xml::Node first = now.empty() ? xml::Node() : now.front();
            const xml::Node last = now.empty() ? xml::Node() : now.back();
            set(first, "RecircOption", choices.of(std::vector<std::string>{"0", "1", "2", "3"}), log);
            set(first, "SideStream",
                choices.of(std::vector<std::string>{"5", "0", text(number(last, "Feed_Flow") - number(last, "Perm_Flow")),
                                                    text(number(first, "Perm_Flow")), text(number(first, "Feed_Flow")),
                                                    "1e6", "-5", "0.001"}),
                log);
            break;
        }
        case 1: {   // a stage recycle: its source, ratio and flow, and the pass's switch
            if (stages.empty()) break;
            const xml::Node stage = choices.of(stages);
            const std::string count = std::to_string(stages.size());
            if (choices.percent(70))
                set(stage, "RecStream",
                    choices.of(std::vector<std::string>{"5", "0", text(passPermeate / 4), text(passFeed), "1e6", "-5"}), log);
            if (choices.percent(60))
                set(stage, "RecFrom",
                    choices.of(std::vector<std::string>{"0", count, std::to_string(stages.size() + 1), "1", "-1"}), log);
            if (choices.percent(40)) set(stage, "RecRatio", choices.of(std::vector<std::string>{"0", "0.5", "1", "2"}), log);
            if (choices.percent(40)) set(pass, "StageRecirc", choices.percent(50) ? "true" : "false", log);
            break;
        }
        case 2: {   // the shares of the feed waters
            if (feeds.empty()) break;
            if (feeds.size() == 1) {
                set(feeds.front(), "Fraction",
                    choices.of(std::vector<std::string>{"0.999", "1.0009", "1.001", "0.9995", "1.0005", "0.5", "0"}), log);
                break;
            }
            static const std::vector<double> shares = {1.5, 0.5, 0.999, 1.0009, -0.0005, 0.25, 1.0, 0.0, 1e-6, 0.3333};
            const double share = choices.of(shares);
            const std::size_t one = choices.below(feeds.size());
            const std::size_t other = (one + 1 + choices.below(feeds.size() - 1)) % feeds.size();
            const double rest = 1.0 - share;
            set(feeds[one], "Fraction", text(share), log);
            set(feeds[other], "Fraction", text(choices.percent(80) ? rest : rest + 0.0005), log);
            break;
        }
        case 3: {   // a pass's name as the pass list names passes
            if (!pass) break;
            const std::string count = std::to_string(passes.size());
            set(pass, "Pass_Name",
                choices.of(std::vector<std::string>{"Pass " + std::to_string(passes.size() + 1), "Pass 1", "Pass 2",
                                                    "", " pass " + count + " ", "PASS 1"}),
                log);
            break;
        }
        case 4: {   // the flows of a pass and of the case
            if (!pass) break;
            switch (choices.below(4)) {
            case 0: set(pass, "Perm_Flow", text(passFeed), log); break;
            case 1: set(pass, "Feed_Flow", text(passPermeate), log); break;
            case 2: set(item, "Feed_Flow", text(passFeed * choices.of(std::vector<double>{0.5, 1, 2})), log); break;
            default: set(pass, "Recovery", text(passFeed > 0 ? passPermeate / passFeed : 0), log); break;
            }
            break;
        }
        case 5: {   // blending of the system's permeate
            const xml::Node last = passes.empty() ? xml::Node() : passes.back();
            set(item, "BlendPermeate", choices.percent(70) ? "true" : "false", log);
            set(item, "BlendPermeateFlow",
                choices.of(std::vector<std::string>{"0", "5", text(number(last, "Perm_Flow")), "1e6", "-5"}), log);
            break;
        }
        case 6: {   // the water types of the feeds and of pass 1
            if (!feeds.empty())
                set(choices.of(feeds), "Water_Type_ID", choices.of(std::vector<std::string>{"1", "2", "3", "10", "11"}), log);
            if (!passes.empty() && choices.percent(50))
                set(passes.front(), "Water_Type",
                    choices.of(std::vector<std::string>{"Well Water, SDI < 3", "Sea Water, Surface Intake, SDI < 5", ""}),
                    log);
            set(item, "SmallCommercial", choices.percent(50) ? "1" : "0", log);
            break;
        }
        default: {   // the case's temperature and the scaling recovery beside the pass's recovery
            if (choices.percent(50)) set(item, "Temperature", choices.of(std::vector<std::string>{"0", "25", "99.9", "-5", "1e6"}), log);
            else if (pass) set(item, "Scaling_Recovry", text(number(pass, "Recovery")), log);
            break;
        }
        }
    }

    // The entry mode of a case and the total it is entered with.
    void entryMode(xml::Document& document, Choices& choices, std::vector<std::string>& log) const {
        const auto cases = rowsOf(document.root().firstChildElement("tblDREVProject"), "tblDREVCases");
        if (cases.empty()) return;
        const xml::Node item = choices.of(cases);
        set(item, "EnterIons", choices.percent(50) ? "0" : "-1", log);
        if (choices.percent(40)) set(item, "TDS", choices.of(std::vector<std::string>{"0", "500", "1e6", "35000"}), log);
    }

    // A row added (renumbered as the program numbers it), dropped, repeated as it is, or two
    // rows of one name swapped.
    void rows(xml::Document& document, Choices& choices, std::vector<std::string>& log) const {
        std::vector<xml::Node> candidates;
        for (const xml::Node& row : allRows(document))
            if (!row.isElementNamed("tblDREVProject")) candidates.push_back(row);
        if (candidates.empty()) return;
        xml::Node row = choices.of(candidates);
        const std::string place = placeOf(row);
        switch (choices.weighted({45, 25, 15, 15})) {
        case 0: {
            xml::Node copy = CopyRowAfter(row);
            renumber(copy);
            log.push_back(place + " copied after it, numbered as " + placeOf(copy));
            break;
        }
        case 1:
            log.push_back(place + " dropped");
            row.remove();
            break;
        case 2:
            CopyRowAfter(row);
            log.push_back(place + " twice");
            break;
        default: {
            const auto siblings = rowsOf(row.parent(), row.name());
            if (siblings.size() < 2) return;
            const xml::Node other = choices.of(siblings);
            if (other == row) return;
            swap(row, other);
            log.push_back(place + " and " + placeOf(row) + " swapped");
            break;
        }
        }
    }

    // A row's numbers as the program gives an added row: the next case and feed number, the
    // pass's and stage's place, "Pass n" for a pass; a concentration keeps its solute.
    static void renumber(xml::Node row) {
        const auto siblings = rowsOf(row.parent(), row.name());
        const auto place = std::find(siblings.begin(), siblings.end(), row) - siblings.begin() + 1;
        const auto next = [&](const char* field) {
            double most = 0;
            for (const xml::Node& sibling : siblings) most = std::max(most, number(sibling, field));
            return std::to_string(whole(most) + 1);
        };
        if (row.isElementNamed("tblDREVCases")) assign(row, "Case_Num", next("Case_Num"));
        if (row.isElementNamed("tblDREVCaseFeed")) assign(row, "Water_ID", next("Water_ID"));
        if (row.isElementNamed("tblDREVSysPasses")) {
            // Later passes keep their places: the copy stands right after its original.
            for (std::size_t k = 0; k < siblings.size(); ++k) {
                assign(siblings[k], "Pass_Num", std::to_string(k + 1));
                assign(siblings[k], "Pass_ID", std::to_string(k + 1));
            }
            assign(row, "Pass_Name", "Pass " + std::to_string(place));
            for (std::size_t k = static_cast<std::size_t>(place); k < siblings.size(); ++k)
                assign(siblings[k], "Pass_Name", "Pass " + std::to_string(k + 1));
            // Its feed the permeate of the pass before it, at its own recovery; no recycle.
            if (place > 1) {
                const double feed = number(siblings[static_cast<std::size_t>(place - 2)], "Perm_Flow");
                assign(row, "Feed_Flow", text(feed));
                assign(row, "Perm_Flow", text(feed * number(row, "Recovery")));
                assign(row, "Set_Value", text(feed * number(row, "Recovery")));
                assign(row, "SideStream", "0");
                assign(row, "RecircOption", "0");
            }
        }
        if (row.isElementNamed("tblDREVSysStages")) {
            for (std::size_t k = 0; k < siblings.size(); ++k) {
                assign(siblings[k], "Stage_Num", std::to_string(k + 1));
                assign(siblings[k], "SName", "Stage " + std::to_string(k + 1));
            }
        }
    }

    // Two rows of one parent swapped, every other child keeping its place.
    static void swap(xml::Node a, xml::Node b) {
        xml::Node parent = a.parent();
        std::vector<xml::Node> children;
        for (xml::Node child = parent.firstChild(); child; child = child.nextSibling()) children.push_back(child);
        for (xml::Node& child : children) {
            if (child == a) child = b;
            else if (child == b) child = a;
        }
        for (xml::Node& child : children) parent.appendChild(child);
    }

    // A feed water copied many times without its analysis and with no share: a file of a few
    // kilobytes that a save writes with every solute of each.
    void manyFeedWaters(xml::Document& document, Choices& choices, std::vector<std::string>& log) const {
        const auto feeds = document.selectNodes("//tblDREVCaseFeed");
        if (feeds.empty()) return;
        const xml::Node feed = choices.of(feeds);
        const int count = choices.of(std::vector<int>{20, 300, 2000, 5000});
        double most = 0;
        for (const xml::Node& sibling : rowsOf(feed.parent(), "tblDREVCaseFeed")) most = std::max(most, number(sibling, "Water_ID"));
        xml::Node last = feed;
        for (int k = 1; k <= count; ++k) {
            last = CopyRowAfter(last);
            for (const xml::Node& conc : rowsOf(last, "tblDREVCaseFeedConc")) xml::Node(conc).remove();
            // A field the original lacks (an earlier change dropped it) the copies lack too.
            assign(last, "Water_ID", std::to_string(whole(most) + k));
            assign(last, "Fraction", "0");
        }
        log.push_back(placeOf(feed) + " copied " + std::to_string(count) + " times without its analysis, of no share");
    }

    // The archive: the document as its one entry "DREVfile.xml" mostly; else with entries
    // of a note or a drawing before or after it, the document under another name alone, or
    // beside an entry protected by a password.
    static void archive(const std::string& document, Choices& choices, GeneratedProject& made) {
        const ArchiveEntryToWrite project{"DREVfile.xml", document};
        switch (choices.weighted({82, 6, 5, 3, 2, 2})) {
        case 0: made.entries = {project}; return;
        case 1:
            made.entries = {{"readme.txt", "Sent with the project.\n", false}, project};
            made.changes.push_back("archive: readme.txt, then DREVfile.xml");
            return;
        case 2:
            made.entries = {project, {"site/plan.dxf", std::string(2000, 'p')}, {"notes/", ""}};
            made.changes.push_back("archive: DREVfile.xml, then site/plan.dxf and notes/");
            return;
        case 3:
            made.entries = {{"project.xml", document}};
            made.changes.push_back("archive: the document alone as project.xml");
            return;
        case 4:
            made.entries = {{"aaa.xml", document}, project};
            made.changes.push_back("archive: aaa.xml (the same document), then DREVfile.xml");
            return;
        default:
            made.entries = {project, {"secret.txt", "locked", true, true}};
            made.changes.push_back("archive: DREVfile.xml, then secret.txt protected by a password");
            return;
        }
    }

    storage::ProjectFieldTypes types_;
    std::vector<Base> bases_;
};

}  // namespace drev::test
