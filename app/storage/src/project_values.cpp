// What a project file may hold: the values of a valid document that the program can hold
// and show as they are. A value outside is named with its place, its field and what it
// must be, and the open refuses the project whole; a project opens as the file holds it,
// so that a save without an edit writes the same design, or not at all.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "drev/base/constants.h"
#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/plant_limits.h"
#include "drev/base/text.h"
#include "drev/model/model.h"
#include "drev/storage/case_numbers.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/feed_shares.h"
#include "drev/storage/numbers.h"
#include "drev/storage/pass_names.h"
#include "drev/storage/storage_state.h"
#include "drev/storage/units.h"
#include "config_fields.h"
#include "config_tables.h"
#include "project_fields.h"
#include "project_io.h"

namespace drev::storage::detail {
namespace {

// More values than this are counted, not named.
constexpr std::size_t kNamedValues = 10;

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
    std::optional<std::int32_t> carbonDioxide;   // the dissolved CO2 (H2CO3), no dissolved solid
    std::map<std::string, std::int32_t> byName;   // the numbers of the solutes by their short names
};

Solutes configuredSolutes() {
    Solutes solutes;
    if (!storage::state().CfgDoc) return solutes;
    for (const xml::Node& component : config::tableRows(*storage::state().CfgDoc, "qry_Component")) {
        const auto id = config::integer16(component, "C_ID");
        if (!id) continue;
        solutes.numbers.insert(*id);
        const std::string name = config::nonEmptyText(component, "Short_Name").value_or("");
        solutes.byName.emplace(name, *id);
        if (name == "H2CO3") solutes.carbonDioxide = *id;
    }
    if (solutes.numbers.empty()) return solutes;
    solutes.rule = "; the solute is one of the configuration's, numbered " + std::to_string(*solutes.numbers.begin()) +
                   " to " + std::to_string(*solutes.numbers.rbegin());
    const bool gaps = static_cast<std::int64_t>(solutes.numbers.size()) !=
                      std::int64_t{*solutes.numbers.rbegin()} - *solutes.numbers.begin() + 1;
    solutes.rule += gaps ? " with gaps." : ".";
    return solutes;
}

// The ranges of the plant (drev/base/plant_limits.h) that the entry form's fields take, in
// the units the file gives its values in: what the open keeps is what an engineer could
// have entered, so that neither looking at a case nor calculating it meets a water or a
// flow no plant has.
struct PlantRanges {
    plant_limits::Span temperature = plant_limits::WaterTemperatureC;   // liquid water
    std::string temperatureUnit = " °C";
    // A flow from none up: the entry form derives flows of any size from the flux and the
    // recoveries (beyond the most of any plant, which the calculate command refuses).
    std::string flowUnit = " gpm";
};

// The ranges in the project's flow and temperature units; a unit the lists do not hold is
// refused by its own rule, and the ranges stay in gpm and °C.
PlantRanges plantRangesOf(const xml::Node& project) {
    PlantRanges ranges;
    const StorageState& lists = storage::state();
    const auto unitOf = [&](const char* field) -> std::int16_t {
        const xml::Node element = project.firstChildElement(field);
        if (!element) return 0;
        try {
            const TypedValue value = TypedValue::Parse(FieldKind::Int16, element.text());
            return value.IsNull() ? std::int16_t{0} : value.AsInt16();
        } catch (const Error&) {
            return 0;   // named by the field's rule
        }
    };
    const cDREVMain converter;
    const std::int16_t flow = unitOf("Flow_Unit_Idx");
    if (flow != fuGpm && lists.FlowUnits && listsNumber(lists.FlowUnits, unitEntry, flow)) {
        try {
            ranges.flowUnit = " " + GetUnitNameByIndex(flow, lists.FlowUnits);
        } catch (const Error&) {
            // no factor: the range stays in gpm
        }
    }
    if (unitOf("Temp_Unit_Idx") == tuFahrenheit) {
        const plant_limits::Span& water = plant_limits::WaterTemperatureC;
        ranges.temperature.lowest = converter.ConvertUnit(tuFahrenheit, ucTemperature, water.lowest, tuCelsius);
        ranges.temperature.highest = converter.ConvertUnit(tuFahrenheit, ucTemperature, water.highest, tuCelsius);
        ranges.temperatureUnit = " °F";
    }
    return ranges;
}

// "; a pH of a water is above 0 and below 14.": what a value outside its range must be;
// `what` with its verb.
std::string rangeRule(const std::string& what, const plant_limits::Span& range, const std::string& unit) {
    return "; " + what + " " + RangeText(range, unit) + ".";
}

// What the dissolved solids of a water are together.
constexpr const char* kDissolvedSolids = "the dissolved solids of a water are all together";

// What a number of a field that the entry form takes in a range of the plant must be, when
// it lies outside: the temperature, the pH and the dissolved solids of the feed waters,
// the concentrations of their solutes and the flows. Empty when it lies inside, or the
// field has no such range.
std::string outsideThePlant(std::string_view table, std::string_view field, double value, const PlantRanges& ranges) {
    const auto rule = [&](const std::string& what, const plant_limits::Span& range, const std::string& unit) {
        return range.holds(value) ? std::string() : rangeRule(what, range, unit);
    };
    const auto flow = [&] { return value >= 0.0 ? std::string() : "; a flow is at least 0" + ranges.flowUnit + "."; };
    if (table == "tblDREVCases") {
        if (field == "Temperature")
            return rule("the temperature of liquid water is", ranges.temperature, ranges.temperatureUnit);
        // The adjusted feed's pH: 0 where the case has none yet.
        if (field == "pH")
            return value == 0.0 ? std::string() : rule("a pH of a water (or 0 for none) is", plant_limits::WaterPH, "");
        if (field == "TDS") return rule(kDissolvedSolids, plant_limits::DissolvedSolidsMgL, " mg/l");
        if (field == "Feed_Flow" || field == "BlendPermeateFlow") return flow();
        return {};
    }
    if (table == "tblDREVCaseFeed" && field == "PH") return rule("a pH of a water is", plant_limits::WaterPH, "");
    if (table == "tblDREVCaseFeedConc" && field == "Concentration")
        return rule("the concentration of a solute is", plant_limits::ConcentrationMgL, " mg/l");
    if (table == "tblDREVSysPasses" && (field == "Feed_Flow" || field == "Perm_Flow" || field == "SideStream")) return flow();
    if (table == "tblDREVSysStages" && field == "RecStream") return flow();
    return {};
}

// The values of one field element that the program cannot hold or show: what it must be,
// in words that follow the value given ("; a case number is …"), empty when it can.
std::string unshownValueOf(std::string_view table, std::string_view field, FieldKind kind, const TypedValue& value,
                           const Solutes& solutes, const PlantRanges& ranges) {
    const bool soluteNumber = table == "tblDREVCaseFeedConc" && field == "Solute_ID";
    if (value.IsNull()) {
        // A concentration without its solute's number belongs to no solute: a save drops it.
        return soluteNumber && !solutes.numbers.empty() ? solutes.rule : std::string();
    }
    if (kind == FieldKind::Double || kind == FieldKind::Single) {
        if (std::fabs(value.AsDouble()) > kLargestStoredNumber) return tooLarge();
        return outsideThePlant(table, field, value.AsDouble(), ranges);
    }
    if (kind != FieldKind::Int16 && kind != FieldKind::Int32) return {};
    const double whole = value.AsDouble();
    const StorageState& lists = storage::state();
    if (table == "tblDREVCases") {
        if (field == "Case_Num") {
            if (CaseNumberInRange(whole)) return {};
            return "; a case number is a whole number from " + std::to_string(LeastCaseNumber) + " to " +
                   std::to_string(LargestCaseNumber) + ".";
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

// The lines found so far, the first kNamedValues named, the others counted: the text of
// a counted one is never built, so that a file of many such values is refused as fast as
// it is read.
struct Findings {
    std::vector<std::string> named;
    std::size_t more = 0;
    // `describe` gives the line; it is called only for a line that is named.
    template <class Describe>
    void add(Describe&& describe) {
        if (named.size() == kNamedValues) {
            ++more;
            return;
        }
        named.push_back(describe());
    }
    // One line each, the values beyond those named counted.
    std::string text() const {
        std::string lines;
        for (const std::string& line : named) lines += (lines.empty() ? "" : "\r\n") + line;
        if (more > 0)
            lines += "\r\n… and " + std::to_string(more) + (more == 1 ? " more value" : " more values") +
                     " that DREV cannot hold.";
        return lines;
    }
};

// The value of a field element whose kind is `kind`.
TypedValue valueOf(const xml::Node& element, FieldKind kind) { return TypedValue::Parse(kind, element.text()); }

// The number a field of a row of the table `table` holds, when it holds one of its kind.
std::optional<double> numberIn(const xml::Node& row, std::string_view table, std::string_view field,
                               const ProjectFieldTypes& types) {
    const xml::Node element = row.firstChildElement(field);
    const auto kind = types.FindKind(table, field);
    if (!element || !kind) return std::nullopt;
    try {
        const TypedValue value = valueOf(element, *kind);
        if (value.IsNull()) return std::nullopt;
        return value.AsDouble();
    } catch (const Error&) {
        return std::nullopt;   // a value beyond its kind is named by its field's rule
    }
}

// "the 2nd case of the file", the place of a row by its order alone (from 1).
std::string rowAtPlace(std::size_t position, const char* what) {
    return "the " + Ordinal(static_cast<std::int32_t>(position)) + " " + what + " of the file";
}

// Numbers that must each name one row of `rows` (the rows of the table `table` under one
// parent, in their order): the second row of a number is named, with the first that has it.
void uniqueNumbers(const std::vector<xml::Node>& rows, std::string_view table, const char* field, const char* what,
                   const char* rule, const ProjectFieldTypes& types, Findings& found) {
    std::map<double, std::size_t> first;   // a number and the place of its first row
    std::string parentPlace;               // where the rows stand, found once
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const xml::Node& row = rows[k];
        const auto number = numberIn(row, table, field, types);
        if (!number) continue;
        const auto [known, added] = first.emplace(*number, k + 1);
        if (added) continue;
        const std::size_t firstPosition = known->second;
        found.add([&] {
            // A case stands in the project; a feed water or concentration in its case.
            if (parentPlace.empty() && !row.parent().isElementNamed("tblDREVProject"))
                parentPlace = PlaceOf(row.parent()) + ", ";
            std::string line = parentPlace + rowAtPlace(k + 1, what);
            line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
            const xml::Node element = row.firstChildElement(field);
            return line + ": the file gives " + FieldLabel(table, field) + " the value " +
                   QuotedValue(trim(element.text())) + ", which " + rowAtPlace(firstPosition, what) + " has too; " +
                   rule;
        });
    }
}

// Names by which a list of the Configuration tab finds its pass or stage, compared as the
// list shows them (letter case and blanks around aside): the second row of a name is
// named, with the first that has it. `shown` holds the names the list shows the rows by
// where it names unnamed rows (passes, drev/storage/pass_names.h, which gives them names
// none has), and is empty where it shows them as they stand (stages).
void uniqueNames(const std::vector<xml::Node>& rows, const char* field, const char* what, const char* within,
                 const std::vector<std::string>& shown, Findings& found) {
    std::map<std::string, std::size_t> first;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const xml::Node element = rows[k].firstChildElement(field);
        if (!element) continue;
        const std::string name = k < shown.size() ? trim(shown[k]) : trim(element.text());
        const auto [known, added] = first.emplace(foldCase(name), k + 1);
        if (added) continue;
        const std::size_t firstPosition = known->second;
        found.add([&] {
            return FieldGivenText(element) + ", the name of " + what + " " + std::to_string(firstPosition) +
                   " too; each " + what + " of a " + within +
                   " has a name of its own, by which the Configuration tab finds it.";
        });
    }
}

// The names the pass list shows the passes of a case by: each named one by its name, each
// unnamed one by the name the list gives it ("Pass " and its number, or one none has).
std::vector<std::string> passListNames(const std::vector<xml::Node>& passes, const ProjectFieldTypes& types) {
    std::vector<std::string> stored;
    std::vector<std::int16_t> numbers;
    for (std::size_t k = 0; k < passes.size(); ++k) {
        const xml::Node element = passes[k].firstChildElement("Pass_Name");
        stored.push_back(element ? element.text() : std::string());
        // A pass's number as the file gives it (the open refuses one that is not its place).
        const auto number = numberIn(passes[k], "tblDREVSysPasses", "Pass_Num", types);
        numbers.push_back(number && *number >= 1 && *number <= 32767 ? static_cast<std::int16_t>(*number)
                                                                      : static_cast<std::int16_t>(k + 1));
    }
    return PassListNames(stored, numbers);
}

// A pass or stage is numbered by its place (from 1): the entry form, the flow diagram and
// the calculation find it by that number.
void numberedByPlace(const xml::Node& row, std::string_view table, std::size_t position, const char* field,
                     const char* rows, const ProjectFieldTypes& types, Findings& found) {
    const auto number = numberIn(row, table, field, types);
    if (!number || *number == static_cast<double>(position)) return;
    found.add([&] {
        return FieldGivenText(row.firstChildElement(field)) + "; the " + rows +
               " are numbered 1, 2, 3 … in their order, so this one's number is " + std::to_string(position) + ".";
    });
}

void caseRules(const xml::Node& item, const ProjectFieldTypes& types, Findings& found) {
    const std::vector<xml::Node> passes = rowsNamed(item, "tblDREVSysPasses");
    const std::int16_t most = storage::state().MaxPasses;
    if (static_cast<std::int64_t>(passes.size()) > most)
        found.add([&] {
            return PlaceOf(item) + ": the file gives the case " + std::to_string(passes.size()) +
                   " passes (\"# of Pass(es)\", Configuration tab); a system has at most " + std::to_string(most) +
                   " passes.";
        });
    // The pass list shows an unnamed pass as "Pass" and its number.
    uniqueNames(passes, "Pass_Name", "pass", "case", passListNames(passes, types), found);
    // A pass recycle returns the concentrate of pass 2 to the feed of pass 1.
    if (passes.size() == 1) {
        const auto recycle = numberIn(passes.front(), "tblDREVSysPasses", "SideStream", types);
        if (recycle && *recycle != 0)
            found.add([&] {
                return FieldGivenText(passes.front().firstChildElement("SideStream")) +
                       "; a pass recycle takes the concentrate of a second pass, so the recycle flow of a system of "
                       "one pass is 0.";
            });
    }

    const std::vector<xml::Node> feeds = rowsNamed(item, "tblDREVCaseFeed");
    uniqueNumbers(feeds, "tblDREVCaseFeed", "Water_ID", "feed water", "each feed water of a case has a number of its own.",
                  types, found);
    // The blend of the feed waters by their shares gives the case its temperature and
    // solutes: each share in its range, together the whole (drev/storage/feed_shares.h).
    double whole = 0;
    for (const xml::Node& feed : feeds) {
        const auto share = numberIn(feed, "tblDREVCaseFeed", "Fraction", types);
        if (!share) return;   // a share without a value is named by the read
        if (!ShareInRange(*share))
            found.add([&] { return FieldGivenText(feed.firstChildElement("Fraction")) + "; " + ShareRangeRule() + "."; });
        whole += *share;   // as the program holds it, a single
    }
    if (feeds.empty() || SharesMakeTheWhole(whole)) return;
    if (feeds.size() == 1) {
        found.add([&] {
            return FieldGivenText(feeds.front().firstChildElement("Fraction")) + " (" + ShareSumText(whole) +
                   "); the only feed water of a case has the whole share, 1 (100 %).";
        });
        return;
    }
    found.add([&] {
        return PlaceOf(item) + ": the file gives its feed waters shares (\"Feed Pct\", Feed tab) that add up to " +
               ShareSumText(whole) + "; " + ShareSumRule() + ".";
    });
}

// Whether a water whose dissolved solids are `total` [mg/l] leaves some water to hold
// them, also with the traces that showing it gives each of calcium, carbonate and
// bicarbonate it lacks (`lacks`: whether it holds none of the solute of that name).
struct Trace {
    const char* solute;   // short name
    double mgL;
};
constexpr Trace kTraces[] = {{"Ca", trace::Calcium}, {"CO3", trace::Carbonate}, {"HCO3", trace::Bicarbonate}};

template <class Lacks>
bool leavesWater(double total, Lacks&& lacks) {
    for (const Trace& each : kTraces)
        if (lacks(each.solute)) total += each.mgL;
    return plant_limits::DissolvedSolidsMgL.holds(total);
}

// The dissolved solids of a feed water (its solutes but the dissolved carbon dioxide, as
// its TDS counts them), each in its range: below what a litre of water holds, so that some
// water is left to hold them.
void dissolvedSolids(const xml::Node& feed, const std::vector<xml::Node>& concentrations, const ProjectFieldTypes& types,
                     const Solutes& solutes, Findings& found) {
    double total = 0;                  // mg/l
    std::set<std::int32_t> held;       // the solutes of which it holds some
    for (const xml::Node& concentration : concentrations) {
        const auto value = numberIn(concentration, "tblDREVCaseFeedConc", "Concentration", types);
        // One without a value is read as none of the solute; one outside its own range is
        // named by its field's rule.
        if (!value) continue;
        if (!plant_limits::ConcentrationMgL.holds(*value)) return;
        const auto solute = numberIn(concentration, "tblDREVCaseFeedConc", "Solute_ID", types);
        if (solute && *value != 0) held.insert(static_cast<std::int32_t>(*solute));
        if (solute && solutes.carbonDioxide && *solute == *solutes.carbonDioxide) continue;
        total += *value;
    }
    const auto lacks = [&](const char* name) {
        const auto solute = solutes.byName.find(name);
        return solute != solutes.byName.end() && !held.count(solute->second);
    };
    if (leavesWater(total, lacks)) return;
    found.add([&] {
        return PlaceOf(feed) + ": the file gives the solutes of the feed water concentrations (Feed tab) that add up to " +
               ShowComputedNumber(total) + " mg/l (carbon dioxide aside)" +
               rangeRule(kDissolvedSolids, plant_limits::DissolvedSolidsMgL, " mg/l");
    });
}

// The rules of a row among the rows it holds; `position` is its place among the rows of
// its name under its parent (from 1).
void rowRules(const xml::Node& row, std::size_t position, const ProjectFieldTypes& types, const Solutes& solutes,
              Findings& found) {
    if (row.isElementNamed("tblDREVProject")) {
        uniqueNumbers(rowsNamed(row, "tblDREVCases"), "tblDREVCases", "Case_Num", "case",
                      "each case of a project has a number of its own.", types, found);
    } else if (row.isElementNamed("tblDREVCases")) {
        caseRules(row, types, found);
    } else if (row.isElementNamed("tblDREVCaseFeed")) {
        const std::vector<xml::Node> concentrations = rowsNamed(row, "tblDREVCaseFeedConc");
        uniqueNumbers(concentrations, "tblDREVCaseFeedConc", "Solute_ID", "concentration",
                      "each solute of a feed water has one concentration.", types, found);
        dissolvedSolids(row, concentrations, types, solutes, found);
    } else if (row.isElementNamed("tblDREVSysPasses")) {
        numberedByPlace(row, "tblDREVSysPasses", position, "Pass_Num", "passes of a case", types, found);
        numberedByPlace(row, "tblDREVSysPasses", position, "Pass_ID", "passes of a case", types, found);
        // The stage list shows a stage by its name alone.
        uniqueNames(rowsNamed(row, "tblDREVSysStages"), "SName", "stage", "pass", {}, found);
    } else if (row.isElementNamed("tblDREVSysStages")) {
        numberedByPlace(row, "tblDREVSysStages", position, "Stage_Num", "stages of a pass", types, found);
    }
}

void collectUnshown(const xml::Node& table, std::size_t position, const ProjectFieldTypes& types,
                    const Solutes& solutes, const PlantRanges& ranges, Findings& found) {
    const std::string tableName = table.name();
    std::vector<xml::Node> rows;   // the rows it holds
    for (xml::Node child = table.firstChild(); child; child = child.nextSibling()) {
        if (!child.isElement()) continue;
        const std::string field = child.name();
        const auto fieldKind = types.FindKind(tableName, field);
        if (!fieldKind) {
            if (isTable(child)) rows.push_back(child);
            continue;
        }
        const FieldKind kind = *fieldKind;
        // Texts, truth values and dates are shown as they are.
        if (kind == FieldKind::Text || kind == FieldKind::Boolean || kind == FieldKind::DateTime) continue;
        std::string rule;
        try {
            rule = unshownValueOf(tableName, field, kind, valueOf(child, kind), solutes, ranges);
        } catch (const Error& e) {
            // A number beyond what its field holds (1e400 as a double, 1e300 as a single).
            if (e.Number != err::Overflow) throw;
            rule = kind == FieldKind::Single ? ", a number too large for the field; it holds numbers between -3.4E+38 "
                                               "and 3.4E+38."
                                             : tooLarge();
        }
        if (!rule.empty()) found.add([&] { return FieldGivenText(child) + rule; });
    }
    rowRules(table, position, types, solutes, found);
    // Each row with its place among the rows of its name (a table holds rows of two names
    // at most).
    std::vector<std::pair<std::string, std::size_t>> seen;
    for (const xml::Node& row : rows) {
        auto name = seen.begin();
        while (name != seen.end() && !row.isElementNamed(name->first)) ++name;
        if (name == seen.end()) name = seen.insert(seen.end(), {row.name(), 0});
        collectUnshown(row, ++name->second, types, solutes, ranges, found);
    }
}

}  // namespace

std::string UnshownValues(const xml::Document& document, const ProjectFieldTypes& types) {
    Findings found;
    const Solutes solutes = configuredSolutes();
    for (const xml::Node& project : document.root().childElements())
        if (project.isElementNamed("tblDREVProject"))
            collectUnshown(project, 1, types, solutes, plantRangesOf(project), found);
    return found.text();
}

std::string UnheldWaters(const std::shared_ptr<model::cDREVProject>& project) {
    Findings found;
    // Each solute in its range, and the dissolved solids (carbon dioxide aside) below what a
    // litre holds, with the traces of calcium, carbonate and bicarbonate a water holding none
    // of them is given where it is shown.
    const auto judge = [&](model::cWater& water, const std::string& place, const std::string& what) {
        for (const auto& solute : *water.Impurities()) {
            const double value = solute->Concentration()->Value();
            if (plant_limits::ConcentrationMgL.holds(value)) continue;
            found.add([&] {
                return place + ": " + ConcentrationLabel(trim(solute->Component()->Short_Name())) +
                       ", as DREV holds it once the file is read (split from the bicarbonate at the pH), is " +
                       ShowComputedNumber(value) +
                       rangeRule("the concentration of a solute is", plant_limits::ConcentrationMgL, " mg/l");
            });
            return;
        }
        const auto lacks = [&](const char* name) {
            const std::int16_t position = water.fdSoluteIndex(name);
            return position >= 1 && water.Impurities()->Item(position)->Concentration()->Value() == 0.0;
        };
        const double total = water.SumTDS();
        if (leavesWater(total, lacks)) return;
        found.add([&] {
            return place + ": " + what + ", as DREV holds them once the file is read, add up to " +
                   ShowComputedNumber(total) + " mg/l (carbon dioxide aside, the carbonate as split at the pH)" +
                   rangeRule(kDissolvedSolids, plant_limits::DissolvedSolidsMgL, " mg/l");
        });
    };
    // The feed waters of several found holdable, by what their split depends on: the feed
    // waters a file repeats (thousands without an analysis) are split once.
    std::set<std::vector<double>> holdable;
    for (std::int32_t k = 1; k <= project->Proj_Cases()->Count(); ++k) {
        const auto item = project->Proj_Cases()->Item(k);
        const std::string caseName = "Case " + std::to_string(item->ItemNum());
        const bool blended = item->WaterFeeds()->Count() > 1;
        for (auto feed : *item->WaterFeeds()) {
            const std::string place = caseName + ", feed water " + std::to_string(feed->FeedNum());
            const std::string what = "the concentrations of the feed water's solutes (Feed tab)";
            if (!blended) {
                judge(*feed, place, what);
                continue;
            }
            std::vector<double> water{feed->pH(), feed->Temperature()->Value(),
                                      static_cast<double>(feed->Temperature()->Unit_Index())};
            for (const auto& solute : *feed->Impurities()) {
                water.push_back(solute->Component()->ID());
                water.push_back(solute->Concentration()->Value());
            }
            if (holdable.count(water)) continue;
            // Several feed waters: showing the case splits each one's carbonate again at its
            // pH, after raising the solutes it holds none of to their traces; a copy is split
            // so, the read water is left as it is. A split that fails is told where the case
            // is shown.
            auto shown = std::make_shared<model::cWater>();
            item->CpWaterData(feed, shown, false);
            for (const Trace& each : kTraces) {
                const std::int16_t position = shown->fdSoluteIndex(each.solute);
                if (position < 1) continue;
                auto concentration = shown->Impurities()->Item(position)->Concentration();
                if (concentration->Value() == 0.0) concentration->Value(each.mgL);
            }
            try {
                shown->BalanceCarbonates();
            } catch (const Error&) {
            }
            const std::size_t before = found.named.size() + found.more;
            judge(*shown, place, what);
            if (found.named.size() + found.more == before) holdable.insert(std::move(water));
        }
        // Entered ion by ion, the case's TDS is the sum of the blend's solutes.
        if (item->EnterIons() && item->WaterFeeds()->Count() > 0)
            judge(*item->WaterFed(), caseName, "the solutes of the blend of its feed waters (its \"TDS\", Feed tab)");
    }
    return found.text();
}

std::string UnsavableSize(const cDREVMain& main, const std::shared_ptr<model::cDREVProject>& project) {
    const std::shared_ptr<xml::Document> saved = ProjectDocument(main, project, 0.0);
    if (!saved) return {};   // no base document: the save says so, the open has nothing to measure
    // A case without a feed water is given one as it is shown: the whole of the case's
    // water, written as a feed water (the base document's feed element filled).
    std::size_t feeds = 0, solutes = 0;
    std::optional<xml::Document> base;
    const std::vector<xml::Node> caseElements = saved->selectNodes("/dataroot/tblDREVProject/tblDREVCases");
    for (std::int32_t k = 1; k <= project->Proj_Cases()->Count(); ++k) {
        const auto item = project->Proj_Cases()->Item(k);
        auto waters = item->WaterFeeds();
        for (const auto& feed : *waters)
            solutes = std::max<std::size_t>(solutes, static_cast<std::size_t>(feed->Impurities()->Count()));
        feeds += static_cast<std::size_t>(waters->Count());
        if (waters->Count() > 0 || static_cast<std::size_t>(k) > caseElements.size()) continue;
        if (!base) base = CurrentProjectArchive()->Zip.CreateProject(nullptr);
        const xml::Node pattern = base ? base->selectSingleNode("/dataroot/tblDREVProject/tblDREVCases/tblDREVCaseFeed")
                                       : xml::Node();
        if (!pattern) continue;
        xml::Node caseElement = caseElements[static_cast<std::size_t>(k - 1)];
        xml::Node feed = caseElement.appendChild(saved->importNode(pattern));
        main.SaveProjectCaseFeeds(item->WaterFed(), feed);
        solutes = std::max<std::size_t>(solutes, static_cast<std::size_t>(item->WaterFed()->Impurities()->Count()));
        ++feeds;
    }
    const std::string beyond = ZipFile::DocumentBeyondLimit(saved->toString(false).size());
    if (beyond.empty()) return {};
    return "The project: saved again, its document would take " + beyond +
           ", so that DREV could not open the file it saved; DREV saves every feed water with each of the " +
           std::to_string(solutes) + " solutes it knows, also where the file gives none, and the file gives " +
           std::to_string(feeds) + (feeds == 1 ? " feed water." : " feed waters.");
}

}  // namespace drev::storage::detail
