#pragma once
// A project document saved by the program compared with the one it was opened from, as the
// reader reads them: every field the reader reads in the same row (rows of cases, feeds,
// passes and stages by their place, a feed's concentrations by their solute's number),
// numbers within a relative tolerance, and the changes the open and the showing of a case
// are made to make allowed, each listed below with its reason. The one home of that rule for
// the round trip of project files and for the walks' check that looking writes nothing.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/base/xml.h"
#include "drev/model/model.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/element_assignment.h"
#include "drev/storage/project_schema_types.h"
#include "drev/storage/storage_state.h"
#include "drev/test/carbonate_split.h"
#include "drev/test/derived_on_showing.h"
#include "drev/test/file_number.h"

namespace drev::test::project_comparison {

// Values written as they were read: a double's shortest text reads back as the same bits.
inline constexpr double kSameValue = 1e-12;

// ---------------------------------------------------------------- one field, read back

// The fields the reader reads in each table are the schema's, but for these: the converter's
// own, which the program neither reads nor writes, and the save's date.
inline bool readByTheReader(std::string_view field) {
    return field != "Description" && field != "Language_Idx" && field != "Design_Date";
}

// Fields of a whole-number kind that the reader takes as truth values.
inline bool readAsTruth(std::string_view table, std::string_view field) {
    return table == "tblDREVCases" && (field == "EnterIons" || field == "SmallCommercial");
}

// One field where the saved document differs from the file, with what both hold.
struct Difference {
    std::string table, field;
    xml::Node row;       // the row of the saved document
    xml::Node caseRow;   // the case of the saved document (none for the project's fields)
    std::string before, after;   // texts ("(none)" for a missing element)
    std::optional<double> beforeNumber, afterNumber;
    std::string path;    // "tblDREVProject/tblDREVCases[1]/tblDREVSysPasses[2]/Perm_Flow"
};

inline std::optional<double> numberOf(const storage::ProjectFieldTypes& types, const xml::Node& field) {
    if (!field) return std::nullopt;
    try {
        const storage::TypedValue value = types.Read(field);
        if (value.IsNull() || value.Kind() == storage::FieldKind::Text || value.Kind() == storage::FieldKind::DateTime)
            return std::nullopt;
        return value.AsDouble();
    } catch (const Error&) {
        return std::nullopt;
    }
}

// Two values of a field alike as the reader reads them, numbers within `relative` of the larger.
inline bool sameField(const storage::ProjectFieldTypes& types, const std::string& table, const std::string& name,
               const xml::Node& before, const xml::Node& after, double relative = kSameValue) {
    if (!before || !after) return !before && !after;
    const storage::TypedValue a = types.Read(before), b = types.Read(after);
    if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull();
    if (a.Kind() == storage::FieldKind::Text) return a.AsText() == b.AsText();
    if (a.Kind() == storage::FieldKind::DateTime) return a.AsDate() == b.AsDate();
    if (a.Kind() == storage::FieldKind::Boolean || readAsTruth(table, name)) return a.AsBoolean() == b.AsBoolean();
    const double x = a.AsDouble(), y = b.AsDouble();
    return std::fabs(x - y) <= relative * std::max(std::fabs(x), std::fabs(y));
}

// ---------------------------------------------------------------- what the open and showing change

// The changes that opening a project and showing its cases are made to make; each takes a
// difference and tells whether it is one of them.
struct Exception {
    const char* reason;
    std::function<bool(const Difference&, const xml::Document& saved)> holds;
};

inline double numberAt(const xml::Node& row, const char* field) {
    const xml::Node element = row ? row.firstChildElement(field) : xml::Node();
    return element ? drev::test::fileNumber(element.text()).value_or(0.0) : 0.0;
}

inline bool near(double a, double b, double relative) { return std::fabs(a - b) <= relative * std::max(std::fabs(a), std::fabs(b)); }

inline std::vector<xml::Node> rowsOf(const xml::Node& parent, const char* name) {
    std::vector<xml::Node> rows;
    if (!parent) return rows;
    for (const xml::Node& child : parent.childElements())
        if (child.isElementNamed(name)) rows.push_back(child);
    return rows;
}

// The element product, membrane fouling factor and membrane type the configuration's
// element data give a product name.
struct ElementData {
    std::string product, membraneType;
    double foulingFactor = 0;
};
inline ElementData elementDataOf(const std::string& product) {
    auto element = std::make_shared<model::cElement>();
    element->ProdName(product);
    storage::AssignElementDataQuietly(element);
    return {element->ProdName(), element->Membrane()->MType(), element->Membrane()->fouling_factor()};
}

// The name of a water type of the configuration's list.
inline std::string waterTypeName(int id) {
    return storage::cDREVMain().GetDescName(storage::state().WaterTypeList, static_cast<std::int16_t>(id));
}

// Blending several feed waters splits each feed's carbonic acid and carbonate from its
// bicarbonate at its pH and its own salinity: a file whose carbonate
// another program or a hand wrote holds, once opened, the split. The split depends only on
// what it keeps, so the file the program saves opens to the same carbonate again: the
// second open and save of the property (b) holds it to the last bit.
inline Exception carbonateOfSeveralFeeds() {
    return {"blending several feed waters splits each feed's carbonate from its bicarbonate at its pH",
            [](const Difference& d, const xml::Document&) {
                static const std::set<double> carbonate = drev::test::CarbonateSoluteNumbers();
                return d.table == "tblDREVCaseFeedConc" && rowsOf(d.caseRow, "tblDREVCaseFeed").size() > 1 &&
                       carbonate.count(numberAt(d.row, "Solute_ID"));
            }};
}

// What showing a case derives again from what the engineer entered: the one list of
// derived_on_showing.h, each with its reason.
inline Exception derivedOnShowing() {
    return {"what showing a case derives again from what the engineer entered: the one list of derived_on_showing.h, "
            "each with its reason",
            [](const Difference& d, const xml::Document& saved) {
                return drev::test::DerivedOnShowing({d.path, d.before, d.after}, saved);
            }};
}

// What a file saved by the program and opened, looked through and saved again may change:
// nothing.
inline const std::vector<Exception>& rereadExceptions() {
    static const std::vector<Exception> none;
    return none;
}

// What the open of a file (written by another program, a hand or an older version) and the
// showing of its cases may change.
inline const std::vector<Exception>& exceptions() {
    static const std::vector<Exception> list = {
        {"a case's optional elements, missing or holding no value, are read with their defaults "
         "(permeate-tube pressure drop on, no blending, a blend flow of 0, no calculation recorded)",
         [](const Difference& d, const xml::Document&) {
             if (d.table != "tblDREVCases") return false;
             const bool nothing = d.before == "(none)" || d.before.empty();
             if (d.field == "EnablePWTdP") return nothing && d.after == "true";
             if (d.field == "BlendPermeate") return nothing && d.after == "false";
             if (d.field == "BlendPermeateFlow") return nothing && d.afterNumber == 0.0;
             if (d.field == "Rsults_Calc") return d.before == "(none)" && d.after.empty();
             return false;
         }},
        {"a concentration unit below 1 is read as 1",
         [](const Difference& d, const xml::Document&) {
             return d.field == "Conc_Unit_Index" && d.beforeNumber && *d.beforeNumber < 1 && d.afterNumber == 1.0;
         }},
        {"a stage's pump efficiency that holds no value is 80 %; a booster option missing or empty is "
         "\"Calc\"",
         [](const Difference& d, const xml::Document&) {
             if (d.table != "tblDREVSysStages") return false;
             if (d.field == "PumpEfficiency") return d.before.empty() && d.afterNumber == 0.8;
             return d.field == "BoosterPumpOption" && (d.before == "(none)" || d.before.empty()) && d.after == "Calc";
         }},
        {"a stored count of 0 vessels or of 0 elements in a vessel is read as 1",
         [](const Difference& d, const xml::Document&) {
             return (d.field == "Num_PV" || d.field == "Num_Ele_In_PV") && d.beforeNumber == 0.0 && d.afterNumber == 1.0;
         }},
        {"a stage's element product, membrane type and fouling factor are those of the configuration's "
         "element data for its product (an empty product stays empty), the fouling factor the pass's where the "
         "pass has one",
         [](const Difference& d, const xml::Document&) {
             if (d.table != "tblDREVSysStages") return false;
             const ElementData data = elementDataOf(d.row.firstChildElement("Ele_ProdName").text());
             if (d.field == "Ele_ProdName") return !d.before.empty() && d.after == elementDataOf(d.before).product;
             if (d.field == "M_Type") return d.after == data.membraneType;
             if (d.field == "Fouling_Factor") {
                 const double pass = numberAt(d.row.parent(), "fouling_factor");
                 return d.afterNumber == (pass > 0 ? pass : data.foulingFactor);
             }
             return false;
         }},
        {"a pass's side feed fields that hold no value leave the pass's own (none)",
         [](const Difference& d, const xml::Document&) {
             return d.table == "tblDREVSysPasses" && d.before.empty() && d.afterNumber == 0.0 &&
                    (d.field == "SideFeedpH" || d.field == "SideFeedAmt" || d.field == "DegasificationAmt" ||
                     d.field == "DegasificationType");
         }},
        {"a concentration missing or holding no value is 0 (and takes the floor of the chemistry, "
         "below)",
         [](const Difference& d, const xml::Document&) {
             return d.table == "tblDREVCaseFeedConc" && (d.before == "(none)" || d.before.empty()) && d.afterNumber &&
                    *d.afterNumber <= 1e-6;
         }},
        carbonateOfSeveralFeeds(),
        {"the TDS of a case whose feed is entered ion by ion is the sum of its blend's solutes, which the open "
         "blends again (a file written while the blend held the TDS of a feed entered as a total holds another)",
         [](const Difference& d, const xml::Document&) {
             if (d.table != "tblDREVCases" || d.field != "TDS") return false;
             const xml::Node enterIons = d.row.firstChildElement("EnterIons");
             const std::string ions = enterIons ? trim(enterIons.text()) : std::string();
             return enterIons && ions != "0" && ions != "false";
         }},
        derivedOnShowing(),
    };
    return list;
}

// ---------------------------------------------------------------- comparing the two documents

class Comparison {
public:
    // `relative`: how near two numbers count as the same (0: the same bits).
    Comparison(const storage::ProjectFieldTypes& types, const xml::Document& saved,
               const std::vector<Exception>& allowed = exceptions(), double relative = kSameValue)
        : types_(types), saved_(saved), allowed_(allowed), relative_(relative) {}

    // Every difference the exceptions do not hold, as text.
    std::vector<std::string> unexplained;

    void rows(const xml::Node& before, const xml::Node& after, const std::string& path, const xml::Node& caseRow) {
        const std::string table = after.name();
        for (const std::string& field : fieldsOf(before, after)) compareField(before, after, table, field, path, caseRow);
        for (const char* child : {"tblDREVCases", "tblDREVCaseFeed", "tblDREVSysPasses", "tblDREVSysStages"}) {
            const auto left = rowsOf(before, child), right = rowsOf(after, child);
            if (left.size() != right.size()) {
                // Rows added or dropped, as a difference of the parent's count of them.
                report({table, child, after, caseRow,
                        std::to_string(left.size()), std::to_string(right.size()), double(left.size()),
                        double(right.size()), path + "/" + child + " rows"});
                continue;
            }
            for (std::size_t k = 0; k < left.size(); ++k) {
                const std::string here = path + "/" + child + "[" + std::to_string(k + 1) + "]";
                rows(left[k], right[k], here, std::string(child) == "tblDREVCases" ? right[k] : caseRow);
            }
        }
        if (table == "tblDREVCaseFeed") concentrations(before, after, path, caseRow);
    }

private:
    std::vector<std::string> fieldsOf(const xml::Node& before, const xml::Node& after) const {
        std::vector<std::string> fields;
        const std::string table = after.name();
        for (const xml::Node& row : {before, after})
            for (const xml::Node& child : row.childElements()) {
                const std::string name = child.name();
                if (types_.Has(table, name) && readByTheReader(name) &&
                    std::find(fields.begin(), fields.end(), name) == fields.end())
                    fields.push_back(name);
            }
        return fields;
    }

    void compareField(const xml::Node& before, const xml::Node& after, const std::string& table,
                      const std::string& field, const std::string& path, const xml::Node& caseRow) {
        const xml::Node a = before.firstChildElement(field), b = after.firstChildElement(field);
        if (sameField(types_, table, field, a, b, relative_)) return;
        report({table, field, after, caseRow, textOf(table, field, a), textOf(table, field, b), numberOf(types_, a),
                numberOf(types_, b), path + "/" + field});
    }

    // A field's text as the reader reads it: a truth value as "true" or "false".
    std::string textOf(const std::string& table, const std::string& field, const xml::Node& element) const {
        if (!element) return "(none)";
        const std::string text = trim(element.text());
        const bool truth = types_.KindOf(table, field) == storage::FieldKind::Boolean || readAsTruth(table, field);
        if (!truth || text.empty()) return text;
        try {
            return types_.Read(element).AsBoolean() ? "true" : "false";
        } catch (const Error&) {
            return text;
        }
    }

    // The reader finds a concentration by its solute's number; one it does not hold is 0.
    void concentrations(const xml::Node& before, const xml::Node& after, const std::string& path,
                        const xml::Node& caseRow) {
        std::map<double, xml::Node> held;
        for (const xml::Node& row : rowsOf(before, "tblDREVCaseFeedConc"))
            if (const auto id = numberOf(types_, row.firstChildElement("Solute_ID"))) held.emplace(*id, row);
        std::set<double> saved;
        for (const xml::Node& row : rowsOf(after, "tblDREVCaseFeedConc"))
            if (const auto id = numberOf(types_, row.firstChildElement("Solute_ID"))) saved.insert(*id);
        // A concentration the save leaves out reads back as 0.
        for (const auto& [id, row] : held) {
            if (saved.count(id)) continue;
            const xml::Node a = row.firstChildElement("Concentration");
            const std::optional<double> value = numberOf(types_, a);
            if (!value || *value == 0.0) continue;
            report({"tblDREVCaseFeedConc", "Concentration", row, caseRow, trim(a.text()), "(none)", value, std::nullopt,
                    path + "/tblDREVCaseFeedConc[" + std::to_string(static_cast<int>(id)) + "]/Concentration"});
        }
        for (const xml::Node& row : rowsOf(after, "tblDREVCaseFeedConc")) {
            const auto id = numberOf(types_, row.firstChildElement("Solute_ID"));
            if (!id) continue;
            const auto found = held.find(*id);
            const xml::Node a = found == held.end() ? xml::Node() : found->second.firstChildElement("Concentration");
            const xml::Node b = row.firstChildElement("Concentration");
            if (a && sameField(types_, "tblDREVCaseFeedConc", "Concentration", a, b, relative_)) continue;
            report({"tblDREVCaseFeedConc", "Concentration", row, caseRow, a ? trim(a.text()) : "(none)",
                    trim(b.text()), numberOf(types_, a), numberOf(types_, b),
                    path + "/tblDREVCaseFeedConc[" + std::to_string(static_cast<int>(*id)) + "]/Concentration"});
        }
    }

    void report(const Difference& d) {
        for (const Exception& exception : allowed_)
            if (exception.holds(d, saved_)) return;
        unexplained.push_back(d.path + ": " + d.before + " -> " + d.after);
    }

    const storage::ProjectFieldTypes& types_;
    const xml::Document& saved_;
    const std::vector<Exception>& allowed_;
    double relative_;
};

// What the program says when it opens a file without a case.
inline constexpr const char* kCaseOfANewProject = "The project holds no case: it opens with the case of a new project.";

// Every difference of the saved project from the opened one that `allowed` does not hold, as
// "path: before -> after". A file without a case (the converter writes one whose cases were
// all left out) opens with the case of a new project, and its temperature unit: these are
// left out of the saved document before the comparison.
inline std::vector<std::string> UnexplainedChanges(const storage::ProjectFieldTypes& types, const xml::Document& opened,
                                                   xml::Document& saved,
                                                   const std::vector<Exception>& allowed = exceptions(),
                                                   double relative = kSameValue) {
    const xml::Node a = opened.selectSingleNode("/dataroot/tblDREVProject");
    const xml::Node b = saved.selectSingleNode("/dataroot/tblDREVProject");
    if (!a || !b) return {std::string("tblDREVProject: ") + (a ? "" : "(none)") + " -> " + (b ? "" : "(none)")};
    if (rowsOf(a, "tblDREVCases").empty() && rowsOf(b, "tblDREVCases").size() == 1) {
        for (xml::Node item : rowsOf(b, "tblDREVCases")) item.remove();
        const xml::Node unit = a.firstChildElement("Temp_Unit_Idx");
        xml::Node savedUnit = b.firstChildElement("Temp_Unit_Idx");
        if (unit && savedUnit) savedUnit.setText(unit.text());
    }
    Comparison comparison(types, saved, allowed, relative);
    comparison.rows(a, b, "tblDREVProject", xml::Node());
    return comparison.unexplained;
}

}  // namespace drev::test::project_comparison
