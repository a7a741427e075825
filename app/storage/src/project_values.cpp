// What a project file may hold: the values of a valid document that the program can hold
// and show as they are. A value outside is named with its place, its field and what it
// must be, and the open refuses the project whole; a project opens as the file holds it,
// so that a save without an edit writes the same design, or not at all.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/model/model.h"
#include "drev/storage/storage_state.h"
#include "drev/storage/units.h"
#include "config_fields.h"
#include "config_tables.h"
#include "project_fields.h"

namespace drev::storage::detail {
namespace {

// More values than this are counted, not named.
constexpr std::size_t kNamedValues = 10;

// Shares of the feed waters that add up to the whole within what a single holds: the
// entry form gives the last feed water the rest of the others' shares.
constexpr double kWholeShareTolerance = 1e-6;

std::string numberText(double value) { return WriteNumberBare(value); }

// The number and name of an entry of a unit list and of a description list.
std::pair<double, std::string> unitEntry(const model::cQty& unit) { return {unit.Unit_Index(), unit.Unit()}; }
std::pair<double, std::string> descriptionEntry(const model::cDesc& entry) { return {entry.ID(), entry.RName()}; }

// A list's entries as "1 (gpm), 2 (m3/h) …".
template <class List, class Entry>
std::string choicesOf(const std::shared_ptr<List>& list, Entry entry) {
    std::string text;
    for (const auto& item : *list) {
        const auto [number, name] = entry(*item);
        if (!text.empty()) text += ", ";
        text += numberText(number) + " (" + name + ")";
    }
    return text;
}

// Whether an entry of the list has the number.
template <class List, class Entry>
bool listsNumber(const std::shared_ptr<List>& list, Entry entry, double number) {
    for (const auto& item : *list)
        if (entry(*item).first == number) return true;
    return false;
}

// What a number of a project file must be, for one beyond its size.
std::string tooLarge() {
    return ", a number too large to show; a number of a project file lies between -" + numberText(kLargestStoredNumber) +
           " and " + numberText(kLargestStoredNumber) + ".";
}

// The solutes of the configuration by number, and what a solute number must be.
struct Solutes {
    std::set<std::int32_t> numbers;
    std::string rule;
};

Solutes configuredSolutes() {
    Solutes solutes;
    if (!storage::state().CfgDoc) return solutes;
    for (const xml::Node& component : config::tableRows(*storage::state().CfgDoc, "qry_Component"))
        if (const auto id = config::integer16(component, "C_ID")) solutes.numbers.insert(*id);
    if (solutes.numbers.empty()) return solutes;
    solutes.rule = "; the solute is one of the configuration's, numbered " + std::to_string(*solutes.numbers.begin()) +
                   " to " + std::to_string(*solutes.numbers.rbegin());
    const bool gaps = static_cast<std::int64_t>(solutes.numbers.size()) !=
                      std::int64_t{*solutes.numbers.rbegin()} - *solutes.numbers.begin() + 1;
    solutes.rule += gaps ? " with gaps." : ".";
    return solutes;
}

// The values of one field element that the program cannot hold or show: what it must be,
// in words that follow the value given ("; a case number is …"), empty when it can.
std::string unshownValueOf(std::string_view table, std::string_view field, FieldKind kind, const TypedValue& value,
                           const Solutes& solutes) {
    const bool soluteNumber = table == "tblDREVCaseFeedConc" && field == "Solute_ID";
    if (value.IsNull()) {
        // A concentration without its solute's number belongs to no solute: a save drops it.
        return soluteNumber && !solutes.numbers.empty() ? solutes.rule : std::string();
    }
    if (kind == FieldKind::Double || kind == FieldKind::Single) {
        if (std::fabs(value.AsDouble()) > kLargestStoredNumber) return tooLarge();
        return {};
    }
    if (kind != FieldKind::Int16 && kind != FieldKind::Int32) return {};
    const double whole = value.AsDouble();
    const StorageState& lists = storage::state();
    if (table == "tblDREVCases") {
        if (field == "Case_Num") {
            if (whole >= 1 && whole <= std::numeric_limits<std::int16_t>::max()) return {};
            return "; a case number is a whole number from 1 to " +
                   std::to_string(std::numeric_limits<std::int16_t>::max()) + ".";
        }
        if (field == "Scaling_Membrane" && whole != 0 && whole != 1)
            return "; the membrane is 0 (Reverse Osmosis) or 1 (Nanofiltration).";
        if (field == "Scaling_Type" && (whole < 0 || whole > 2))
            return "; the scaling treatment is 0 (No Chemicals Added), 1 (User Adjusted pH Values) or 2 (Ion Exchange "
                   "Softening).";
        // A concentration unit below 1 is read as the first.
        if (field == "Conc_Unit_Index" && whole >= 1 && lists.ConcUnits && !listsNumber(lists.ConcUnits, unitEntry, whole))
            return "; the concentration unit is one of " + choicesOf(lists.ConcUnits, unitEntry) + " (0 and below are read as " +
                   GetUnitNameByIndex(1, lists.ConcUnits) + ").";
        if (field == "Dosing_Chem_Idx" && whole != 0 && lists.DosingChemList &&
            !listsNumber(lists.DosingChemList, descriptionEntry, whole))
            return "; the dosing chemical is 0 (none) or one of " + choicesOf(lists.DosingChemList, descriptionEntry) + ".";
        if (field == "Balance_Chem_Idx" && lists.BalanceChemList && !listsNumber(lists.BalanceChemList, descriptionEntry, whole))
            return "; the balance chemical is one of " + choicesOf(lists.BalanceChemList, descriptionEntry) + ".";
        return {};
    }
    if (table == "tblDREVCaseFeed" && field == "Water_Type_ID" && lists.WaterTypeList &&
        !listsNumber(lists.WaterTypeList, descriptionEntry, whole))
        return "; the water type is one of " + choicesOf(lists.WaterTypeList, descriptionEntry) + ".";
    if (soluteNumber && !solutes.numbers.empty() && !solutes.numbers.count(static_cast<std::int32_t>(whole)))
        return solutes.rule;
    if (table == "tblDREVSysPasses") {
        if (field == "RecircOption" && (whole < 0 || whole > 3)) return "; the recycle option of a pass is 0, 1, 2 or 3.";
        if (field == "DegasificationType" && (whole < 0 || whole > 2))
            return "; the degasification is 0 (No Degasification), 1 (Pct Carbon Removal) or 2 (CO2 Pressure).";
        return {};
    }
    // A stored 0 is read as one vessel; fewer a stage cannot have, and a save would drop
    // the stage's vessel and element.
    if (table == "tblDREVSysStages" && field == "Num_PV" && whole < 0)
        return "; a stage has at least one pressure vessel (0 is read as 1).";
    if (table != "tblDREVProject") return {};
    if (field == "Flow_Unit_Idx" && lists.FlowUnits && !listsNumber(lists.FlowUnits, unitEntry, whole))
        return "; the flow unit is one of " + choicesOf(lists.FlowUnits, unitEntry) + ".";
    if (field == "Press_Unit_Idx" && lists.PressUnits && !listsNumber(lists.PressUnits, unitEntry, whole))
        return "; the pressure unit is one of " + choicesOf(lists.PressUnits, unitEntry) + ".";
    // A temperature unit of 0 is read as °C, as the water chemistry reads it.
    if (field == "Temp_Unit_Idx" && lists.TempUnits && whole != 0 && !listsNumber(lists.TempUnits, unitEntry, whole))
        return "; the temperature unit is one of " + choicesOf(lists.TempUnits, unitEntry) + " (0 is read as " +
               GetUnitNameByIndex(1, lists.TempUnits) + ").";
    return {};
}

bool isTable(const xml::Node& element) {
    for (const char* table : {"tblDREVProject", "tblDREVCases", "tblDREVCaseFeed", "tblDREVCaseFeedConc",
                              "tblDREVSysPasses", "tblDREVSysStages"})
        if (element.isElementNamed(table)) return true;
    return false;
}

std::vector<xml::Node> rowsNamed(const xml::Node& parent, std::string_view name) {
    std::vector<xml::Node> rows;
    for (const xml::Node& child : parent.childElements())
        if (child.isElementNamed(name)) rows.push_back(child);
    return rows;
}

// The lines found so far, the first kNamedValues named, the others counted.
struct Findings {
    std::vector<std::string> named;
    std::size_t more = 0;
    void add(std::string line) {
        if (named.size() == kNamedValues) {
            ++more;
            return;
        }
        named.push_back(std::move(line));
    }
};

// The number a field holds, when it holds one of its kind.
std::optional<double> numberIn(const xml::Node& row, std::string_view field, const ProjectFieldTypes& types) {
    const xml::Node element = row.firstChildElement(field);
    if (!element || !types.Has(row.name(), field)) return std::nullopt;
    try {
        const TypedValue value = types.Read(element);
        if (value.IsNull()) return std::nullopt;
        return value.AsDouble();
    } catch (const Error&) {
        return std::nullopt;   // a value beyond its kind is named by its field's rule
    }
}

// "the 2nd case of the file", the place of a row by its order alone.
std::string rowAtPlace(const xml::Node& row, const char* what) {
    return "the " + Ordinal(PositionOf(row)) + " " + what + " of the file";
}

// Numbers that must each name one row: the second row of a number is named, with the
// first that has it.
void uniqueNumbers(const std::vector<xml::Node>& rows, const char* field, const char* what, const char* rule,
                   const ProjectFieldTypes& types, Findings& found) {
    std::map<double, xml::Node> first;
    for (const xml::Node& row : rows) {
        const auto number = numberIn(row, field, types);
        if (!number) continue;
        const auto [known, added] = first.emplace(*number, row);
        if (added) continue;
        // A case stands in the project; a feed water or concentration in its case.
        std::string place = row.parent().isElementNamed("tblDREVProject") ? std::string() : PlaceOf(row.parent());
        place = (place.empty() ? std::string() : place + ", ") + rowAtPlace(row, what);
        place[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(place[0])));
        const xml::Node element = row.firstChildElement(field);
        found.add(place + ": the file gives " + FieldLabel(row.name(), field) + " the value " +
                  QuotedValue(trim(element.text())) + ", which " + rowAtPlace(known->second, what) + " has too; " +
                  rule);
    }
}

// Names by which a list of the Configuration tab finds its pass or stage: the second row
// of a name is named, with the first that has it. Unnamed passes are named by the list.
void uniqueNames(const std::vector<xml::Node>& rows, const char* field, const char* what, const char* within,
                 bool unnamedAllowed, Findings& found) {
    std::map<std::string, std::int32_t> first;
    for (const xml::Node& row : rows) {
        const xml::Node element = row.firstChildElement(field);
        if (!element) continue;
        const std::string name = foldCase(trim(element.text()));
        if (name.empty() && unnamedAllowed) continue;
        const auto [known, added] = first.emplace(name, PositionOf(row));
        if (added) continue;
        found.add(FieldGivenText(element) + ", the name of " + what + " " + std::to_string(known->second) +
                  " too; each " + what + " of a " + within + " has a name of its own, by which the Configuration tab "
                  "finds it.");
    }
}

// A pass or stage is numbered by its place: the entry form, the flow diagram and the
// calculation find it by that number.
void numberedByPlace(const xml::Node& row, const char* field, const char* rows, const ProjectFieldTypes& types,
                     Findings& found) {
    const auto number = numberIn(row, field, types);
    const std::int32_t place = PositionOf(row);
    if (!number || *number == place) return;
    found.add(FieldGivenText(row.firstChildElement(field)) + "; the " + rows + " are numbered 1, 2, 3 … in their order, so this one's number is " +
              std::to_string(place) + ".");
}

void caseRules(const xml::Node& item, const ProjectFieldTypes& types, Findings& found) {
    const std::vector<xml::Node> passes = rowsNamed(item, "tblDREVSysPasses");
    const std::int16_t most = storage::state().MaxPasses;
    const std::string place = PlaceOf(item);
    if (static_cast<std::int64_t>(passes.size()) > most)
        found.add(place + ": the file gives the case " + std::to_string(passes.size()) +
                  " passes (\"# of Pass(es)\", Configuration tab); a system has at most " + std::to_string(most) +
                  " passes.");
    uniqueNames(passes, "Pass_Name", "pass", "case", true, found);
    // A pass recycle returns the concentrate of pass 2 to the feed of pass 1.
    if (passes.size() == 1) {
        const auto recycle = numberIn(passes.front(), "SideStream", types);
        if (recycle && *recycle != 0)
            found.add(FieldGivenText(passes.front().firstChildElement("SideStream")) +
                      "; a pass recycle takes the concentrate of a second pass, so the recycle flow of a system of one "
                      "pass is 0.");
    }

    const std::vector<xml::Node> feeds = rowsNamed(item, "tblDREVCaseFeed");
    uniqueNumbers(feeds, "Water_ID", "feed water", "each feed water of a case has a number of its own.", types, found);
    // The blend of the feed waters by their shares gives the case its temperature and
    // solutes: shares that are not the whole would change them at the next save.
    double whole = 0;
    for (const xml::Node& feed : feeds) {
        const auto share = numberIn(feed, "Fraction", types);
        if (!share) return;   // a share without a value is named by the read
        whole += *share;
    }
    if (feeds.empty() || std::fabs(whole - 1) <= kWholeShareTolerance) return;
    if (feeds.size() == 1) {
        found.add(FieldGivenText(feeds.front().firstChildElement("Fraction")) +
                  "; the only feed water of a case has the whole share, 1 (100 %).");
        return;
    }
    found.add(place + ": the file gives its feed waters shares (\"Feed Pct\", Feed tab) that add up to " +
              numberText(whole) + "; the shares of a case's feed waters add up to 1 (100 %).");
}

void rowRules(const xml::Node& row, const ProjectFieldTypes& types, Findings& found) {
    if (row.isElementNamed("tblDREVProject")) {
        uniqueNumbers(rowsNamed(row, "tblDREVCases"), "Case_Num", "case",
                      "each case of a project has a number of its own.", types, found);
    } else if (row.isElementNamed("tblDREVCases")) {
        caseRules(row, types, found);
    } else if (row.isElementNamed("tblDREVCaseFeed")) {
        uniqueNumbers(rowsNamed(row, "tblDREVCaseFeedConc"), "Solute_ID", "concentration",
                      "each solute of a feed water has one concentration.", types, found);
    } else if (row.isElementNamed("tblDREVSysPasses")) {
        numberedByPlace(row, "Pass_Num", "passes of a case", types, found);
        numberedByPlace(row, "Pass_ID", "passes of a case", types, found);
        uniqueNames(rowsNamed(row, "tblDREVSysStages"), "SName", "stage", "pass", false, found);
    } else if (row.isElementNamed("tblDREVSysStages")) {
        numberedByPlace(row, "Stage_Num", "stages of a pass", types, found);
    }
}

void collectUnshown(const xml::Node& table, const ProjectFieldTypes& types, const Solutes& solutes, Findings& found) {
    const std::string tableName = table.name();
    for (const xml::Node& child : table.childElements()) {
        if (isTable(child)) continue;
        const std::string field = child.name();
        if (!types.Has(tableName, field)) continue;
        const FieldKind kind = types.KindOf(tableName, field);
        // Texts, truth values and dates are shown as they are.
        if (kind == FieldKind::Text || kind == FieldKind::Boolean || kind == FieldKind::DateTime) continue;
        std::string rule;
        try {
            rule = unshownValueOf(tableName, field, kind, types.Read(child), solutes);
        } catch (const Error& e) {
            // A number beyond what its field holds (1e400 as a double, 1e300 as a single).
            if (e.Number != err::Overflow) throw;
            rule = kind == FieldKind::Single ? ", a number too large for the field; it holds numbers between -3.4E+38 "
                                               "and 3.4E+38."
                                             : tooLarge();
        }
        if (!rule.empty()) found.add(FieldGivenText(child) + rule);
    }
    rowRules(table, types, found);
    for (const xml::Node& child : table.childElements())
        if (isTable(child)) collectUnshown(child, types, solutes, found);
}

}  // namespace

std::string UnshownValues(const xml::Document& document, const ProjectFieldTypes& types) {
    Findings found;
    const Solutes solutes = configuredSolutes();
    for (const xml::Node& project : document.root().childElements())
        if (project.isElementNamed("tblDREVProject")) collectUnshown(project, types, solutes, found);
    std::string text;
    for (const std::string& line : found.named) text += (text.empty() ? "" : "\r\n") + line;
    if (found.more > 0)
        text += "\r\n… and " + std::to_string(found.more) + (found.more == 1 ? " more value" : " more values") +
                " that DREV cannot hold.";
    return text;
}

}  // namespace drev::storage::detail
