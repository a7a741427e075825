// The fields of a project file in the engineer's words: their labels and places, and the
// words of a document against the project schema.
#include "project_fields.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/storage/project_field_words.h"
#include "drev/storage/storage_state.h"
#include "drev/storage/units.h"
#include "config_fields.h"
#include "config_tables.h"

namespace drev::storage::detail {
namespace {

// Where a field is shown: a tab of the entry form, its top area, or nowhere.
struct FieldRow {
    // Table and field are element names of the project file, matched by rowOf with case: "PH" of
    // tblDREVCaseFeed and "pH" of tblDREVCases are two spellings that both have to stay.
    const char* table;
    const char* field;
    // The wording steers FieldLabel: a label that begins with "the " is printed bare, while one
    // that does not is put in quotes as a caption when the field is shown.
    const char* label;   // the form's label, or what the field holds where no form shows it
    // With nullptr the message names the element of the file instead, as in "the number of cases
    // (Num_Cases)".
    const char* shown;   // "Configuration tab", "top of the entry form"; nullptr: not shown
};

// These texts stand in parentheses after a label in the messages, so a change here changes what
// the user reads.
constexpr const char* kTop = "top of the entry form";
constexpr const char* kProjectInfo = "Project Info tab";
constexpr const char* kConfiguration = "Configuration tab";
constexpr const char* kFeed = "Feed tab";
constexpr const char* kScaling = "Scaling tab";

// Every field of the project schema, table by table, in the schema's order.
constexpr FieldRow kFieldRows[] = {
    {"tblDREVProject", "Project_Name", "Project Name", kTop},
    {"tblDREVProject", "Project_Info", "Project Information", kProjectInfo},
    {"tblDREVProject", "Analyzer", "Analysis By", kProjectInfo},
    {"tblDREVProject", "CompanyInfo", "Company Name", kProjectInfo},
    {"tblDREVProject", "Display_hint", "the display hint", nullptr},
    {"tblDREVProject", "Flow_Unit_Idx", "the flow unit of the project", nullptr},
    {"tblDREVProject", "Press_Unit_Idx", "the pressure unit of the project", nullptr},
    {"tblDREVProject", "Temp_Unit_Idx", "Temperature Unit", kProjectInfo},
    {"tblDREVProject", "Num_Cases", "the number of cases", nullptr},
    {"tblDREVProject", "Description", "the description of the project", nullptr},
    {"tblDREVProject", "Language_Idx", "the language of the project", nullptr},

    {"tblDREVCases", "Case_Num", "Case Number", kTop},
    {"tblDREVCases", "Case_Notes", "Design Note for this Case", kProjectInfo},
    {"tblDREVCases", "Sys_Name", "System", kConfiguration},
    {"tblDREVCases", "Recovery", "System Recovery", kTop},
    {"tblDREVCases", "Feed_Flow", "System Feed Flow", kTop},
    {"tblDREVCases", "Temperature", "System Temp", kFeed},
    {"tblDREVCases", "pH", "Adjusted pH", kScaling},
    {"tblDREVCases", "Dosing_Chem_Idx", "Dosing Chemical", kScaling},
    {"tblDREVCases", "Dosing_Chem_Added", "the dose of the dosing chemical", nullptr},
    {"tblDREVCases", "Balance_Chem_Idx", "Balance Analysis with", kProjectInfo},
    {"tblDREVCases", "EnterIons", "Specify individual solutes", kFeed},
    {"tblDREVCases", "Rsults_File", "the report of the case", nullptr},
    {"tblDREVCases", "Rsults_Calc", "the calculation of the case's reports", nullptr},
    {"tblDREVCases", "Scaling_Recovry", "Recovery", kScaling},
    {"tblDREVCases", "Scaling_Type", "the scaling treatment (No Chemicals Added, User Adjusted pH Values or Ion "
                                     "Exchange Softening)", kScaling},
    {"tblDREVCases", "Scaling_Feed_Acid", "Used In Calculation", kScaling},
    {"tblDREVCases", "Scaling_Membrane", "the membrane (Reverse Osmosis or Nanofiltration)", kScaling},
    {"tblDREVCases", "TDS", "TDS", kFeed},
    {"tblDREVCases", "Conc_Unit_Index", "Conc. Unit", kFeed},
    {"tblDREVCases", "SmallCommercial", "the small commercial guidelines", nullptr},
    {"tblDREVCases", "EnablePWTdP", "the permeate tube pressure drop", nullptr},
    {"tblDREVCases", "Design_Date", "the design date", nullptr},
    {"tblDREVCases", "BlendPermeate", "the permeate blending", kConfiguration},
    {"tblDREVCases", "BlendPermeateFlow", "the blended permeate flow", kConfiguration},

    {"tblDREVCaseFeed", "Water_ID", "Feed Number", kFeed},
    {"tblDREVCaseFeed", "Fraction", "Feed Pct", kFeed},
    {"tblDREVCaseFeed", "PH", "Feed pH", kFeed},
    {"tblDREVCaseFeed", "Water_Type_ID", "Water Type", kFeed},

    {"tblDREVCaseFeedConc", "Solute_ID", "the solute", nullptr},
    {"tblDREVCaseFeedConc", "Concentration", "the concentration", kFeed},

    {"tblDREVSysPasses", "Pass_Num", "Pass", kConfiguration},
    {"tblDREVSysPasses", "Pass_ID", "the identifier of the pass", nullptr},
    {"tblDREVSysPasses", "Pass_Name", "the name of the pass", nullptr},
    {"tblDREVSysPasses", "Feed_Pressure", "Feed Pressure", kConfiguration},
    {"tblDREVSysPasses", "Exit_Pressure", "the exit pressure of the pass", nullptr},
    {"tblDREVSysPasses", "Set_Value", "the set point of the feed pump", nullptr},
    {"tblDREVSysPasses", "Conc_Ratio", "Conc. TDS Ratio", kConfiguration},
    {"tblDREVSysPasses", "Perm_Flow", "Perm Flow", kConfiguration},
    {"tblDREVSysPasses", "Feed_Flow", "Feed Flow", kConfiguration},
    {"tblDREVSysPasses", "Water_Type", "the water type of the pass", nullptr},
    {"tblDREVSysPasses", "fouling_factor", "Fouling Factor", kConfiguration},
    {"tblDREVSysPasses", "RecircOption", "the recycle option of the pass", nullptr},
    {"tblDREVSysPasses", "Recovery", "Recovery", kConfiguration},
    {"tblDREVSysPasses", "SideStream", "Recycle Flow (Pass 2 Conc. to Pass 1 Feed)", kConfiguration},
    {"tblDREVSysPasses", "StageRecirc", "the stage recycle", kConfiguration},
    {"tblDREVSysPasses", "TotalArea", "the membrane area of the pass", nullptr},
    {"tblDREVSysPasses", "SideFeedpH", "Adjusted pH", kConfiguration},
    {"tblDREVSysPasses", "SideFeedChem", "Dosing Chemical", kConfiguration},
    {"tblDREVSysPasses", "SideFeedAmt", "the dose of the dosing chemical of the pass", nullptr},
    {"tblDREVSysPasses", "DegasificationAmt", "the degasification (Pct Carbon Removal or CO2 Pressure)",
     kConfiguration},
    {"tblDREVSysPasses", "DegasificationType", "the kind of degasification", kConfiguration},

    {"tblDREVSysStages", "Stage_Num", "Stage Number", kConfiguration},
    {"tblDREVSysStages", "SName", "the name of the stage", nullptr},
    {"tblDREVSysStages", "Back_Pressure", "Back Pressure", kConfiguration},
    {"tblDREVSysStages", "PumpPressure", "Boost Pressure", kConfiguration},
    {"tblDREVSysStages", "PDropPlumbing", "the pressure drop in the plumbing", nullptr},
    {"tblDREVSysStages", "RecFrom", "Recycle From", kConfiguration},
    {"tblDREVSysStages", "RecRatio", "Recycle Ratio", kConfiguration},
    {"tblDREVSysStages", "RecStream", "Recycle Flow", kConfiguration},
    {"tblDREVSysStages", "Num_PV", "Number of Pressure Vessels in Stage", kConfiguration},
    {"tblDREVSysStages", "Num_Ele_In_PV", "Number of Elements in Each Vessel", kConfiguration},
    {"tblDREVSysStages", "Ele_ProdName", "Product Name", kConfiguration},
    {"tblDREVSysStages", "PV_Name", "the name of the pressure vessel", nullptr},
    {"tblDREVSysStages", "Fouling_Factor", "the fouling factor of the stage", nullptr},
    {"tblDREVSysStages", "M_Type", "the membrane type of the stage", nullptr},
    {"tblDREVSysStages", "PumpEfficiency", "Pump Efficiency", kConfiguration},
    {"tblDREVSysStages", "BoosterPumpOption", "the booster pump option", nullptr},
};

// Compares the characters, not the pointers, and returns the first match. The pointer leads into
// the constant table, so it stays valid for the whole run. DescribeViolation also uses a null
// result to tell an unknown element from a field of the schema.
const FieldRow* rowOf(std::string_view table, std::string_view field) {
    for (const FieldRow& row : kFieldRows)
        if (table == row.table && field == row.field) return &row;
    return nullptr;
}

// The number an element holds as a whole number from 1 up, when it holds one.
std::optional<std::int32_t> numberIn(const xml::Node& row, std::string_view field) {
    const xml::Node element = row.firstChildElement(field);
    if (!element) return std::nullopt;
    const std::string text = trim(element.text());
    std::int32_t value = 0;
    // from_chars skips no white space, hence the trim above. The end must be the end of the text,
    // so "2a" and "2.5" give nothing, and neither does an empty text. The range check then refuses
    // "0", "-1" and "40000", which parse well but cannot number a row here.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 ||
        value > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return value;
}

// "case 2" by the row's number in the file, or "the 2nd case of the file" when the row
// holds no number of one. Passes and stages are numbered by their order: one whose number
// is not its place is named by its place.
std::string rowName(const xml::Node& row, const char* what, const char* numberField, bool numberedInOrder = false) {
    const auto number = numberIn(row, numberField);
    // The second stage of a pass with Stage_Num 2 is "stage 2"; with Stage_Num 5 it becomes "the
    // 2nd stage of the file", because its number is not its place. A case is not held to its
    // place: the second case with Case_Num 5 is still "case 5".
    if (number && (!numberedInOrder || *number == PositionOf(row))) return std::string(what) + " " + std::to_string(*number);
    return "the " + Ordinal(PositionOf(row)) + " " + what + " of the file";
}

// The short name of a solute identifier in the configuration's components, when it has one.
std::string soluteName(const xml::Node& concentrationRow) {
    const auto id = numberIn(concentrationRow, "Solute_ID");
    // An empty result is the answer for a missing or unusable Solute_ID, for a configuration that
    // is not loaded and for a component without a short name. labelIn then falls back on the
    // general label.
    if (!id || !storage::state().CfgDoc) return {};
    for (const xml::Node& component : config::tableRows(*storage::state().CfgDoc, "qry_Component"))
        if (config::integer16(component, "C_ID") == *id) return config::nonEmptyText(component, "Short_Name").value_or("");
    return {};
}

}  // namespace

// Counts from 1 among the siblings of the same element name, and passes over fields, text and rows
// of other tables. The third child of a pass is thus still its first stage when the two before it
// are fields.
std::int32_t PositionOf(const xml::Node& row) {
    std::int32_t position = 1;
    for (xml::Node other = row.parent().firstChild(); other && !(other == row); other = other.nextSibling())
        if (other.isElementNamed(row.name())) ++position;
    return position;
}

std::string Ordinal(std::int32_t n) {
    const std::int32_t lastTwo = n % 100;
    const char* suffix = "th";
    // The last two digits go first because 11, 12 and 13 take "th" although they end in 1, 2 and
    // 3: 111 gives "111th", while 21 gives "21st" and 102 gives "102nd".
    if (lastTwo < 11 || lastTwo > 13) {
        if (n % 10 == 1) suffix = "st";
        else if (n % 10 == 2) suffix = "nd";
        else if (n % 10 == 3) suffix = "rd";
    }
    return std::to_string(n) + suffix;
}

// Has four forms: an unknown field is "the element X", a field without a place in the form carries
// its element name in parentheses, and a shown field carries its place, with quotes round a
// caption. Project_Name gives "Project Name" in quotes, then (top of the entry form).
std::string FieldLabel(std::string_view table, std::string_view field) {
    const FieldRow* row = rowOf(table, field);
    if (!row) return "the element " + std::string(field);
    const std::string label = row->label;
    // A caption of the form is quoted; a description of what the field holds is not.
    const bool caption = label.rfind("the ", 0) != 0;
    // Has to come before the lines that join row->shown to a string, since joining a null pointer
    // is undefined.
    if (!row->shown) return label + " (" + std::string(field) + ")";
    if (caption) return "\"" + label + "\" (" + row->shown + ")";
    return label + " (" + row->shown + ")";
}

// Walks from the element up to the root and puts each row it meets in front of the text so far.
// For a field in stage 2 of pass 1 of case 3, place grows from ", stage 2" to ", pass 1, stage 2",
// and the result is "Case 3, pass 1, stage 2". The walk begins with the element itself, so a row
// can be passed in as well as a field.
std::string PlaceOf(const xml::Node& element) {
    std::string place;
    std::string caseName;
    // The project lies above its cases and is met later, so it gives the name only when no case
    // was found on the way.
    for (xml::Node row = element; row && row.isElement(); row = row.parent()) {
        if (row.isElementNamed("tblDREVSysStages")) place = ", " + rowName(row, "stage", "Stage_Num", true) + place;
        else if (row.isElementNamed("tblDREVSysPasses")) place = ", " + rowName(row, "pass", "Pass_Num", true) + place;
        else if (row.isElementNamed("tblDREVCaseFeed")) place = ", " + rowName(row, "feed water", "Water_ID") + place;
        else if (row.isElementNamed("tblDREVCases")) caseName = rowName(row, "case", "Case_Num");
        else if (row.isElementNamed("tblDREVProject") && caseName.empty()) caseName = "the project";
    }
    // An element under neither a case nor the project has no place. Callers test for the empty
    // text and write "The file" instead.
    if (caseName.empty()) return {};
    std::string text = caseName + place;
    // The subtraction needs a small letter in front, and the names built above begin with "case"
    // or "the".
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// Each phrase brings its own article, because ValueNotOfItsKind sets it straight after "it must
// hold " or ", which is not ".
std::string KindInWords(FieldKind kind) {
    switch (kind) {
    case FieldKind::Int16: return "a whole number from -32768 to 32767";
    case FieldKind::Int32: return "a whole number";
    case FieldKind::Single:
    case FieldKind::Double: return "a number";
    case FieldKind::Boolean: return "true or false";
    case FieldKind::DateTime: return "a date";
    case FieldKind::Text: break;
    }
    return "a text";
}

// Follows the unquoted form of FieldLabel, which for the same field can only say "the
// concentration (Feed tab)" without naming the solute.
std::string ConcentrationLabel(const std::string& solute) { return "the concentration of " + solute + " (" + kFeed + ")"; }

namespace {

// The label of a field of a row; a concentration by its solute where the configuration
// names it.
std::string labelIn(const xml::Node& row, const std::string& field) {
    const std::string table = row.name();
    if (table == "tblDREVCaseFeedConc" && field == "Concentration") {
        // Only this table needs the row itself: its rows share one field name, and the solute is
        // what tells them apart.
        const std::string solute = soluteName(row);
        if (!solute.empty()) return ConcentrationLabel(solute);
    }
    return FieldLabel(table, field);
}

}  // namespace

// Returns a sentence without its full stop, so that callers can go on with the reason. For a blank
// Recovery in case 2 it reads: Case 2: the file gives "System Recovery" (top of the entry form) no
// value.
std::string FieldGivenText(const xml::Node& fieldElement) {
    const xml::Node row = fieldElement.parent();
    const std::string label = labelIn(row, fieldElement.name());
    const std::string text = trim(fieldElement.text());
    std::string place = PlaceOf(fieldElement);
    place = place.empty() ? std::string("The file") : place + ": the file";
    return place + " gives " + label + (text.empty() ? std::string(" no value") : " the value " + QuotedValue(text));
}

std::string ValueNotOfItsKind(const xml::Node& fieldElement, const ProjectFieldTypes& types) {
    const std::string table = fieldElement.parent().name();
    const std::string field = fieldElement.name();
    // Has is asked before KindOf, so a field without a known type is described simply as "a
    // value".
    std::string kind = types.Has(table, field) ? KindInWords(types.KindOf(table, field)) : "a value";
    // The count of elements is bounded by the schema: the longest vessels hold eight.
    if (table == "tblDREVSysStages" && field == "Num_Ele_In_PV") kind = "a whole number from 0 to 16 (0 is read as 1)";
    // A blank field has no value that "which is not" could refer to, so it gets the other ending:
    // "no value; it must hold a number." as against a quoted value followed by ", which is not a
    // number."
    const bool empty = trim(fieldElement.text()).empty();
    return FieldGivenText(fieldElement) + (empty ? "; it must hold " : ", which is not ") + kind + ".";
}

// Turns one violation of the schema into a sentence that names the place and the field by its
// label. What v.element stands for depends on the kind: for a missing field it is the row that
// lacks it, for a doubled or unexpected one it is the field itself, so that the place is taken
// from its parent.
std::string DescribeViolation(const xml::Violation& v, const ProjectFieldTypes& types) {
    using Kind = xml::Violation::Kind;
    const xml::Node element = v.element;
    // Without an element there is neither a place nor a label to name, so the general wording has
    // to do.
    if (!element) return xml::PlainText(v);
    const xml::Node parent = element.parent();
    const std::string name = element.name();
    // The root element has no element above it; the empty name then matches no table in rowOf.
    const std::string parentName = parent && parent.isElement() ? parent.name() : std::string();
    // Where the fault stands: the element's own place, or its row's for a field.
    const auto placeOf = [](const xml::Node& node) {
        const std::string place = PlaceOf(node);
        return place.empty() ? std::string("The file") : place + ": the file";
    };
    // "tblDREVProject.Project_Name" names the field Project_Name of its table.
    const auto fieldOfKey = [&]() {
        // Cuts after the last dot, and takes a name without a dot whole.
        const std::size_t dot = v.name.rfind('.');
        return dot == std::string::npos ? v.name : v.name.substr(dot + 1);
    };
    switch (v.kind) {
    case Kind::NotAValue:
    case Kind::ValueNotTaken: return ValueNotOfItsKind(element, types);
    case Kind::BelowLeast: return FieldGivenText(element) + ", less than " + v.limit + ", the least it takes.";
    case Kind::AboveMost: return FieldGivenText(element) + ", more than " + v.limit + ", the most it takes.";
    case Kind::NotExpected:
        // A field the table knows is named by its label, since here only its position is
        // unexpected; anything else is quoted by its element name, as it has no label.
        if (rowOf(parentName, name))
            return placeOf(parent) + " holds " + FieldLabel(parentName, name) + " where a project file does not hold it.";
        return placeOf(parent) + " holds an element " + QuotedValue(name) + " that a project file does not have there.";
    case Kind::ChildMissing:
        // At the root the missing part is the project as a whole, and PlaceOf would find no case
        // or project to name there.
        if (element.isElementNamed("dataroot")) return "The file holds no project.";
        return placeOf(element) + " lacks a part that a project file holds there.";
    // The row is passed to labelIn, so a missing concentration is still named by its solute when
    // the row's Solute_ID leads to one.
    case Kind::FieldMissing: return placeOf(element) + " lacks " + labelIn(element, fieldOfKey()) + ".";
    case Kind::FieldTwice: return placeOf(parent) + " gives " + FieldLabel(parentName, name) + " twice.";
    case Kind::NotThisDocument:
        return "The file holds another kind of document: it begins with the element " + QuotedValue(name) +
               ", where a DREV project begins with dataroot.";
    case Kind::TextNotAllowed: return placeOf(element) + " holds text between its fields.";
    case Kind::ElementsNotAllowed:
        return placeOf(element) + " holds elements within " + FieldLabel(parentName, name) + ", where a value must stand.";
    case Kind::AttributeNotAllowed:
        // A row of a table can carry the attribute as well as a field can. A row has no entry in
        // the field table, so it is quoted by its element name.
        return placeOf(element) + " gives " + (rowOf(parentName, name) ? FieldLabel(parentName, name) : "the element " + QuotedValue(name)) +
               " an attribute " + QuotedValue(v.name) + " that a project file does not have.";
    // Leaves the switch for the general wording below, which also serves a kind that has no case
    // here.
    case Kind::Other: break;
    }
    return xml::PlainText(v);
}

}  // namespace drev::storage::detail

namespace drev::storage {

std::string ProjectFieldLabel(std::string_view table, std::string_view field) { return detail::FieldLabel(table, field); }

// Words a failure that the values of a file caused in a calculation. The description decides how
// much is said: an arithmetic fault is put down to the water chemistry, a standard or blank
// description is left out, and any other is passed on to the reader.
std::string ValuesNotWorkedWith(const std::string& place, const std::string& description) {
    const std::string where = place.empty() ? std::string("The file") : place + ": the file";
    // Tested first, so an arithmetic fault gets this wording whatever the tests below would make
    // of its description.
    if (chk::IsArithmeticFault(description))
        return where + " gives values whose water chemistry (the feed waters' analyses, pH and temperature) leads to a "
                       "number DREV cannot compute.";
    if (isStandardDescription(description) || trim(description).empty())
        return where + " gives values that DREV cannot work with.";
    // A description worth passing on is set in two ways: after a colon when no place is known, and
    // in parentheses behind the place otherwise, as in "Case 2: DREV cannot work with the values
    // the file gives (...)."
    if (place.empty()) return "The file holds values that DREV cannot work with: " + description;
    return place + ": DREV cannot work with the values the file gives (" + description + ").";
}

}  // namespace drev::storage
