// Description lists of the configuration document (chemicals, water types, unit sets,
// languages, products) and the table of sparingly soluble salts.
#include <cstdint>
#include <string>
#include <vector>

#include "config_fields.h"
#include "config_tables.h"
#include "drev/base/number_text.h"
#include "drev/model/collections.h"
#include "drev/model/qty.h"
#include "drev/storage/drev_main.h"

namespace drev::storage {
namespace {

// One text appended to an entry's Descs: the field, what follows it, and what stands in
// for an empty field. A suffix field names a second field whose text follows ";".
struct DescField {
    const char* field;
    const char* suffix;
    const char* fallback;
    const char* suffixField = nullptr;
};

struct DescTable {
    const char* table;
    std::vector<DescField> fields;
};

// The tables by list index 1..6, with the texts each row adds, in their positions.
const DescTable* descTable(std::int16_t listIndex) {
    static const DescTable tables[] = {
        {"XREF_BALANCE_CHEM", {}},
        {"XREF_WATER_TYPE", {{"sys_idx", "", ""}}},
        {"qry_Unit_Set", {{"Flow_Unit", " (Flow)", ""}, {"Pressure_Unit", " (pressure)", ""}}},
        {"XREF_LANGUAGE", {}},
        {"qry_Product_Desc_Export",
         {{"Spec_PF", "", "n.a"},
          {"Spec_Salt", "", "n.a"},
          {"Spec_FP", "", "n.a"},
          {"Spec_ActiveArea", "", "n.a"},
          {"Feed_Pressure", ";", "n.a", "Unit"},
          {"Spec_Recovery", "", "n.a"},
          {"Spec_Solute", "", "n.a"},
          {"Spec_Conc", "", "n.a"},
          {"Obsolete", "", "0"}}},
        {"XREF_DOSING_CHEM", {{"Acid", "", "0"}}},
    };
    if (listIndex < 1 || listIndex > 6) return nullptr;
    return &tables[listIndex - 1];
}

}  // namespace

void cDREVMain::AddDescText(const xml::Node& Row, std::string_view FieldName, const std::string& Suffix,
                            const std::string& Default, const std::shared_ptr<model::cDesc>& Entry) const {
    const std::string value = config::text(Row, FieldName);
    if (!value.empty()) Entry->Descs()->Add(value + Suffix);
    else if (!Default.empty()) Entry->Descs()->Add(Default);
}

std::shared_ptr<model::colDesc> cDREVMain::GetCollectionDataXML(std::int16_t ListIndex,
                                                                const xml::Document& ConfigDocument) const {
    const DescTable* table = descTable(ListIndex);
    if (!table) return nullptr;
    auto list = std::make_shared<model::colDesc>();
    for (const xml::Node& row : config::tableRows(ConfigDocument, table->table)) {
        auto entry = std::make_shared<model::cDesc>();
        entry->ID(ToInteger32(ReadLeadingNumber(config::text(row, "Index"))));
        entry->RName(config::text(row, "Description"));
        for (const DescField& field : table->fields) {
            std::string suffix = field.suffix;
            if (field.suffixField) suffix += config::text(row, field.suffixField);
            AddDescText(row, field.field, suffix, field.fallback, entry);
        }
        list->Add(entry);
    }
    return list;
}

std::shared_ptr<model::colSpareSalts> cDREVMain::GetSpareSaltsXML(const xml::Document& ConfigDocument) const {
    auto salts = std::make_shared<model::colSpareSalts>();
    for (const xml::Node& row : config::tableRows(ConfigDocument, "XREF_SPARE_SALTS")) {
        auto salt = std::make_shared<model::cSpareSalt>();
        salt->SaltName(config::text(row, "SaltName"));
        salt->A_KSP(config::typedDouble(row, "A_KSP"));
        salt->B_KSP(config::typedDouble(row, "B_KSP"));
        salt->C_KSP(config::typedDouble(row, "C_KSP"));
        salt->SafetyFactor(config::typedDouble(row, "SafetyFactor"));
        // A name already in the table fails with the collection's duplicate-key error.
        const std::string key = salt->SaltName();
        salts->Add(salt, key);
    }
    return salts;
}

}  // namespace drev::storage
