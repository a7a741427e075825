// Unit tables, description and pass lookups, and the design-guideline queries of the
// configuration document.
#include <cstdint>
#include <memory>
#include <string>

#include "config_fields.h"
#include "config_tables.h"
#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/model/collections.h"
#include "drev/model/pass.h"
#include "drev/model/qty.h"
#include "drev/storage/drev_main.h"

namespace drev::storage {
namespace {

// The unit table of a category; empty for a code without a table.
std::string unitTableName(std::int32_t category) {
    switch (category) {
        case ucConcentration: return "XREF_CONCENTRATION_UNIT";
        case ucTemperature: return "XREF_TEMP_UNIT";
        case ucMass: return "XREF_MASS_UNIT";
        case ucFlowRate: return "XREF_FLOWRATE_UNIT";
        case ucVolume: return "XREF_VOLUME_UNIT";
        case ucTime: return "XREF_TIME_UNIT";
        case ucLength: return "XREF_LEN_UNIT";
        case ucPressure: return "XREF_PRESSURE_UNIT";
        case ucArea: return "XREF_AREA_UNIT";
        case ucAValue: return "XREF_AV_UNIT";
        case ucBValue: return "XREF_BV_UNIT";
        // This table has other fields than the unit tables, so GetQtyDataXML tests for the same
        // category to choose the row reader. A further table of this shape needs both places
        // changed.
        case ucGuidelinePressure: return "qry_GuideLine_Pressure";
        case ucPower: return "XREF_POWER_UNIT";
        case ucSpecificEnergy: return "XREF_SPECIFICENERGY_UNIT";
        default: return {};
    }
}

void fillUnitRow(const xml::Node& row, model::cQty& unit) {
    // An empty UnitIndex gives 0; Unit and Convertion are written only when not empty.
    const std::int16_t index = ToInteger16(ReadLeadingNumber(config::text(row, "UnitIndex")));
    // In a unit row one number serves as both ID and Unit_Index; in a guideline pressure row the
    // two come from different fields.
    unit.ID(index);
    unit.Unit_Index(index);
    if (auto text = config::nonEmptyText(row, "Unit")) unit.Unit(*text);
    if (auto factor = config::number(row, "Convertion")) unit.CV(*factor);
}

// The ID of the result is the product index here, not a unit index. Empty fields leave the new
// cQty as it was constructed, but an absent element still raises through field.
void fillGuidelinePressureRow(const xml::Node& row, model::cQty& limit) {
    if (auto product = config::integer32(row, "Prod_Idx")) limit.ID(*product);
    if (auto unitIndex = config::integer16(row, "Pressure_Unit_Idx")) limit.Unit_Index(*unitIndex);
    if (auto text = config::nonEmptyText(row, "Unit")) limit.Unit(*text);
    if (auto pressure = config::number(row, "Feed_Pressure")) limit.Value(*pressure);
}

// The first entry whose RName, trimmed and in any letter case, is Name trimmed.
std::shared_ptr<model::cDesc> firstByName(const model::colDesc& list, const std::string& name) {
    // Both sides are trimmed and folded, so " feed " finds "FEED". The wanted name is prepared
    // once, outside the loop.
    const std::string wanted = foldCase(trim(name));
    for (const auto& entry : list)
        if (foldCase(trim(entry->RName())) == wanted) return entry;
    return nullptr;
}

// "/dataroot/<table>[Water_Type = '<id>']": the guideline rows of a water type. The
// predicate compares texts, so a Water_Type of "03" does not match 3.
std::string guidelinePath(const char* normalTable, const char* smallCommercialTable, std::int16_t smallCommercial,
                          std::int16_t waterType) {
    // Any non-zero flag, 1 or -1 alike, selects the small commercial table.
    const char* table = smallCommercial != 0 ? smallCommercialTable : normalTable;
    return config::keyedPath(table, "Water_Type", std::to_string(waterType));
}

}  // namespace

std::shared_ptr<model::colQty> cDREVMain::GetQtyDataXML(std::int32_t Category,
                                                        const xml::Document& ConfigDocument) const {
    const std::string table = unitTableName(Category);
    // An unknown category is an error, whereas a known category whose table has no rows gives an
    // empty list.
    if (table.empty())
        raise(err::InvalidArgument, "No unit table belongs to the unit category " + std::to_string(Category) + ".",
              "GetQtyDataXML");
    auto units = std::make_shared<model::colQty>();
    // tableRows answers from the shared index when this is the program's current document and runs
    // an XPath query for any other, so both kinds of document may be passed.
    for (const xml::Node& row : config::tableRows(ConfigDocument, table)) {
        auto unit = std::make_shared<model::cQty>();
        if (Category == ucGuidelinePressure) fillGuidelinePressureRow(row, *unit);
        else fillUnitRow(row, *unit);
        units->Add(std::move(unit));
    }
    return units;
}

std::string cDREVMain::GetDescName(const std::shared_ptr<model::colDesc>& List, std::int16_t Identifier) const {
    // A null list and an unknown identifier both give an empty text, which a caller cannot tell
    // from an entry whose name is empty.
    if (!List) return {};
    for (const auto& entry : *List)
        if (entry->ID() == Identifier) return entry->RName();
    return {};
}

std::int32_t cDREVMain::MaxID(const std::shared_ptr<model::colDesc>& List) const {
    // Starting from 0 means that a null or empty list, or one with negative identifiers only,
    // gives 0; the first entry GetDescID adds to an empty list therefore gets 1.
    std::int32_t largest = 0;
    if (List)
        for (const auto& entry : *List)
            if (entry->ID() > largest) largest = entry->ID();
    return largest;
}

std::int32_t cDREVMain::FindDescID(const std::shared_ptr<model::colDesc>& List, const std::string& Name) const {
    if (!List) return 0;
    // Unlike GetDescID, this look-up leaves the list unchanged, and 0 reports that the name was
    // not found.
    const auto entry = firstByName(*List, Name);
    return entry ? entry->ID() : 0;
}

std::int32_t cDREVMain::GetDescID(const std::shared_ptr<model::colDesc>& List, const std::string& Name) const {
    // Without a list there is nowhere to add the name, so 0 is returned and no identifier is
    // assigned.
    if (!List) return 0;
    if (const auto found = firstByName(*List, Name)) return found->ID();
    // A new name joins the list with the next identifier; the caller's list grows.
    auto entry = std::make_shared<model::cDesc>();
    // The next identifier follows the largest one, not the number of entries: with 1, 4 and 2 in
    // the list the new entry gets 5, and the gap at 3 stays open.
    entry->ID(MaxID(List) + 1);
    // The name is stored as given, outer blanks included. Later look-ups still find it because
    // firstByName trims both sides.
    entry->RName(Name);
    List->Add(entry);
    return entry->ID();
}

std::int16_t cDREVMain::GetPassNum(const std::shared_ptr<model::colSysPasses>& Passes, std::int16_t PassID) const {
    // The result 0 stands for a null list as well as for a PassID that no pass carries.
    if (!Passes) return 0;
    for (const auto& pass : *Passes)
        if (pass->ID() == PassID) return pass->PassNum();
    return 0;
}

double cDREVMain::GetEleRecoveryLimitXML(std::int16_t SmallCommercial, std::int16_t WaterType,
                                         const xml::Document& ConfigDocument) const {
    xml::Node row = ConfigDocument.selectSingleNode(
        guidelinePath("qry_GuideLine_Recovery", "qry_GuideLine_SCRecovery", SmallCommercial, WaterType));
    // No guideline row gives 0.0, but a row that exists must hold a proper number: typedDouble
    // raises on an empty or malformed Recovery instead of passing it off as 0.
    if (row.isNull()) return 0.0;
    return config::typedDouble(row, "Recovery");
}

std::shared_ptr<model::colDesc> cDREVMain::GetProdGuideXML(std::int16_t WaterType, std::int16_t SmallCommercial,
                                                           const xml::Document& ConfigDocument) const {
    const auto rows = ConfigDocument.selectNodes(
        guidelinePath("qry_GuideLine_Prod", "qry_GuideLine_SCProd", SmallCommercial, WaterType));
    // No matching rows give a null pointer, not an empty list as in GetQtyDataXML, so callers must
    // test the result before using it.
    if (rows.empty()) return nullptr;

    auto guidelines = std::make_shared<model::colDesc>();
    // A row without a flow unit index takes the previous row's (empty before the first).
    std::string flowUnitIndex;
    // Rows must be taken in document order, because flowUnitIndex carries over from one to the
    // next. Rows holding 2, nothing and 3 use the indexes 2, 2 and 3.
    for (const xml::Node& row : rows) {
        auto entry = std::make_shared<model::cDesc>();
        entry->ID(ToInteger32(ReadLeadingNumber(config::text(row, "Prod_Idx"))));
        entry->RName(config::text(row, "ProductName"));
        const std::string unitText = config::text(row, "Unit");
        if (auto index = config::number(row, "Flow_Unit_Idx")) flowUnitIndex = WriteNumberBare(*index);
        // The unit text always comes from the row itself, even when the index is carried over.
        // Before any index has been read the suffix starts with two semicolons, as in ";;"
        // followed by the unit text.
        const std::string suffix = ";" + flowUnitIndex + ";" + unitText;
        // The three flows of a row share one suffix, and thus one unit, and all go to the same
        // entry. An entry is added for each row, even when several rows have the same Prod_Idx.
        for (const char* flow : {"Feed_Flow", "Perm_Flow", "Con_Flow"}) AddDescText(row, flow, suffix, "0", entry);
        guidelines->Add(entry);
    }
    return guidelines;
}

}  // namespace drev::storage
