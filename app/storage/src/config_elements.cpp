// Element and membrane assignment from the element, membrane and B-value tables of the
// configuration document.
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "config_fields.h"
#include "config_tables.h"
#include "drev/base/error.h"
#include "drev/base/fault_words.h"
#include "drev/base/text.h"
#include "drev/model/collections.h"
#include "drev/model/element.h"
#include "drev/model/qty.h"
#include "drev/model/water.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/element_assignment.h"
#include "drev/storage/globals.h"

namespace drev::storage {
namespace {

// The unit index every assigned quantity ends in.
constexpr std::int16_t kAreaSquareMetre = 2;
constexpr std::int16_t kLengthMetre = 2;
constexpr std::int16_t kAValueBase = 1;
constexpr std::int16_t kBValueBase = 1;

// Re-expresses a quantity in unit `toIndex` and labels it with that unit: its text from
// the cached list when the list names the unit (otherwise the text stays). The index is
// set in every case, so the value and its label never disagree.
void normalise(model::cQty& quantity, UnitCategory category, std::int16_t toIndex,
               const std::shared_ptr<model::colQty>& units) {
    quantity.Value(cDREVMain().ConvertUnit(toIndex, category, quantity.Value(), quantity.Unit_Index()));
    if (units)
        for (const auto& unit : *units)
            if (unit->Unit_Index() == toIndex) {
                quantity.Unit(unit->Unit());
                break;
            }
    quantity.Unit_Index(toIndex);
}

// The B-value list of a reference water ("NA", "MG", "CA", in any letter case); nullptr
// for any other text.
std::shared_ptr<model::colBValues> referenceList(model::cMembrane& membrane, const std::string& ion) {
    if (equalsIgnoreCase(ion, "NA")) return membrane.B_value_Na_stream();
    if (equalsIgnoreCase(ion, "MG")) return membrane.B_value_Mg_stream();
    if (equalsIgnoreCase(ion, "CA")) return membrane.B_value_Ca_stream();
    return nullptr;
}

// The three B-value lists of a membrane code. They are the configuration's reference
// data: every membrane of the code shares them (as solutes share their components), and
// nothing changes them in place; a membrane given other B values is given other lists. A
// project of many cases thus holds one set of B values per membrane code, not one per
// element.
struct ReferenceBValues {
    std::shared_ptr<model::colBValues> na = std::make_shared<model::colBValues>();
    std::shared_ptr<model::colBValues> mg = std::make_shared<model::colBValues>();
    std::shared_ptr<model::colBValues> ca = std::make_shared<model::colBValues>();

    void assignTo(model::cMembrane& membrane) const {
        membrane.B_value_Na_stream(na);
        membrane.B_value_Mg_stream(mg);
        membrane.B_value_Ca_stream(ca);
    }
};

// The lists read from the program's configuration, by membrane code; read again once
// another configuration has taken its place. A cache that cannot change a result: it is
// keyed by the table index of the current configuration (programTables) and the membrane
// code, and is emptied when another index takes the place of the one it was filled from;
// the lists are what that document gives for the code, and nothing changes them in place.
class ReferenceBValueCache {
public:
    std::optional<ReferenceBValues> find(const std::shared_ptr<const config::TableIndex>& tables,
                                         const std::string& code) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (owner_.lock() != tables) return std::nullopt;
        const auto found = lists_.find(code);
        if (found == lists_.end()) return std::nullopt;
        return found->second;
    }
    void keep(const std::shared_ptr<const config::TableIndex>& tables, const std::string& code,
              const ReferenceBValues& lists) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (owner_.lock() != tables) {
            lists_.clear();
            owner_ = tables;
        }
        lists_.insert_or_assign(code, lists);
    }

private:
    std::mutex mutex_;
    std::weak_ptr<const config::TableIndex> owner_;
    std::map<std::string, ReferenceBValues, std::less<>> lists_;
};

ReferenceBValueCache& referenceBValues() {
    static ReferenceBValueCache cache;
    return cache;
}

// What the configuration failed to give the element, in words; empty when complete.
std::vector<std::string> missingData(model::cElement& element, model::cMembrane& membrane, bool elementRow,
                                     bool membraneRow, bool bValueRows) {
    std::vector<std::string> missing;
    if (!elementRow)
        missing.push_back(element.Ele_Type().empty() ? "no element type"
                                                     : "no element data for the element type " + QuotedValue(element.Ele_Type()));
    if (!membraneRow)
        missing.push_back(membrane.MTypeCode().empty() ? "no membrane"
                                                       : "no membrane data for " + QuotedValue(membrane.MTypeCode()));
    const auto bValueCount = membrane.B_value_Na_stream()->Count() + membrane.B_value_Mg_stream()->Count() +
                             membrane.B_value_Ca_stream()->Count();
    if (!bValueRows || bValueCount == 0) missing.push_back("no B values");
    if (elementRow) {
        const std::pair<const char*, double> geometry[] = {
            {"active area", element.Effective_Surface_Area()->Value()},
            {"leaf length", element.Leaf_Length()->Value()},
            {"path length", element.pathLength()->Value()},
            {"feed channel thickness", element.brineThickness()->Value()},
        };
        for (const auto& [name, value] : geometry)
            if (!(value > 0.0)) missing.push_back(std::string("no positive ") + name);
    }
    if (membraneRow && !(membrane.A_value()->Value() > 0.0)) missing.push_back("no positive A value");
    return missing;
}


}  // namespace

std::string TranslateProductName(const std::string& ProductName) {
    const auto tables = config::programTables();
    auto current = config::firstFieldText(tables->rowsWhere("XREF_PRODUCT_TRANSLATION", "PROD_NAME_IN", ProductName),
                                          "PROD_NAME_OUT");
    return current ? *current : ProductName;
}

std::string GetProductMembrane(const std::string& ProductName) {
    const auto tables = config::programTables();
    auto code = config::firstFieldText(tables->rowsWhere("XREF_PRODUCT_MEMBRANE", "ProductName", ProductName),
                                       "Membrane");
    return code ? *code : std::string();
}

bool LoadElementType(const std::shared_ptr<model::cElement>& Element) {
    const auto tables = config::programTables();
    auto type = config::firstFieldText(
        tables->rowsWhere("XREF_ELEMENT_TYPE", "ProductName", trim(Element->ProdName())), "Element_Type");
    if (!type) return false;
    Element->Ele_Type(*type);
    return true;
}

bool LoadMembraneData(const std::shared_ptr<model::cMembrane>& Membrane, const std::string& MembraneCode) {
    const auto tables = config::programTables();
    const xml::Node row = config::firstRow(tables->rowsWhere("qry_Membrane_Data", "Membrane", MembraneCode));
    model::cMembrane& membrane = *Membrane;
    auto aValue = membrane.A_value();
    if (!row.isNull()) {
        using config::number;
        if (auto v = number(row, "A_Val")) aValue->Value(*v);
        if (auto v = number(row, "Pct_Poly_Sulflon")) membrane.PercentPolySulfoneSolids(*v);
        if (auto v = number(row, "Leakage_Factor")) membrane.leakage_factor(*v);
        if (auto v = config::nonEmptyText(row, "Unit")) aValue->Unit(*v);
        if (auto v = config::integer16(row, "Unit_Idx")) aValue->Unit_Index(*v);
        if (auto v = number(row, "A_TCF_Factor_Lo")) membrane.A_TCF_Factor_Lo(*v);
        if (auto v = number(row, "A_TCF_Factor_Hi")) membrane.A_TCF_Factor_Hi(*v);
        if (auto v = number(row, "B_TCF_Factor_Lo")) membrane.B_TCF_Factor_Lo(*v);
        if (auto v = number(row, "B_TCF_Factor_Hi")) membrane.B_TCF_Factor_Hi(*v);
        if (auto v = number(row, "PH_A")) membrane.BVal_pH_CO_A(*v);
        if (auto v = number(row, "PH_B")) membrane.BVal_pH_CO_B(*v);
        if (auto v = number(row, "PH_C")) membrane.BVal_pH_CO_C(*v);
        if (auto v = number(row, "PH_D")) membrane.BVal_pH_CO_D(*v);
        if (auto v = number(row, "PH_E")) membrane.BVal_pH_CO_E(*v);
        if (auto v = number(row, "PH_F")) membrane.BVal_pH_CO_F(*v);
        if (auto v = number(row, "PH_G")) membrane.BVal_pH_CO_G(*v);
        if (auto v = config::integer32(row, "PH_CalcType")) membrane.BVal_pH_CO_CalcType(*v);
        if (auto v = config::integer16(row, "Boron_Avail")) membrane.CanCalcBoron(*v);
        if (auto v = config::integer16(row, "Phos_Avail")) membrane.CanCalcPhos(*v);
        if (auto v = config::integer16(row, "Misc_Avail")) membrane.MiscCheck(*v);
    }
    // Row or no row: the A value ends in unit 1; already there, value and text stay.
    if (aValue->Unit_Index() != kAValueBase) normalise(*aValue, ucAValue, kAValueBase, storage::state().AValueUnits);
    return !row.isNull();
}

bool LoadMembraneBValues(const std::shared_ptr<model::cMembrane>& Membrane, const std::string& MembraneCode) {
    const auto tables = config::programTables();
    const std::string code = trim(MembraneCode);
    const auto& rows = tables->rowsWhere("qry_BVAL", "Membrane", code);
    if (rows.empty()) return false;

    model::cMembrane& membrane = *Membrane;
    if (const auto lists = referenceBValues().find(tables, code)) {
        lists->assignTo(membrane);
        return true;
    }
    // New lists in place of the old ones: a failing row leaves the lists as far as they were
    // read, and lists that other membranes share are never emptied.
    ReferenceBValues lists;
    lists.assignTo(membrane);
    for (const xml::Node& row : rows) {
        auto list = referenceList(membrane, trim(config::text(row, "Ion_1")));
        if (!list) continue;  // a reference water other than Na, Mg and Ca

        list->Bvalue(nullptr);
        auto bValue = list->Bvalue();  // a new B value, not yet in the list
        auto component = bValue->Component();
        auto quantity = bValue->Qty();
        const std::string componentName = trim(config::text(row, "Ion_2"));
        component->C_Name(componentName);
        component->Short_Name(componentName);
        if (auto v = config::number(row, "B_Val")) quantity->Value(*v);
        quantity->Unit(trim(config::text(row, "Unit")));
        if (auto v = config::integer16(row, "Unit_Idx")) quantity->Unit_Index(*v);

        if (quantity->Unit_Index() != kBValueBase) normalise(*quantity, ucBValue, kBValueBase, storage::state().BValueUnits);
        list->Add(bValue);
    }
    referenceBValues().keep(tables, code, lists);
    return true;
}

bool LoadElementTypeData(const std::shared_ptr<model::cElement>& Element) {
    model::cElement& element = *Element;
    const auto tables = config::programTables();
    const xml::Node row = config::firstRow(tables->rowsWhere("XREF_ELEMENT_DATA", "Ele_Type", trim(element.Ele_Type())));
    auto area = element.Effective_Surface_Area();
    auto leafLength = element.Leaf_Length();
    auto pathLength = element.pathLength();
    auto thickness = element.brineThickness();

    if (!row.isNull()) {
        using config::number;
        if (auto v = number(row, "brineThickness")) thickness->Value(*v);
        if (auto v = number(row, "PressDropCo")) element.PressDropCoefficient(*v);
        if (auto v = number(row, "PressDropExponent")) element.PressDropExponent(*v);
        if (auto v = number(row, "PolarizationCo")) element.PolarizationCoefficient(*v);
        if (auto v = number(row, "PolarizationExpo")) element.PolarizationExponent(*v);
        if (auto v = number(row, "ByPassFlowFactor")) element.ByPassFlowFactor(*v);
        if (auto v = number(row, "Effective_SArea")) area->Value(*v);
        if (auto v = number(row, "Leaf_Len")) leafLength->Value(*v);
        if (auto v = number(row, "PathLen")) pathLength->Value(*v);
        if (auto v = config::integer16(row, "SArea_Unit")) area->Unit_Index(*v);
        if (auto v = number(row, "Fouling_Factor")) element.Membrane()->fouling_factor(*v);
        // Permeate side: stored as read, without unit conversion.
        if (auto v = number(row, "PWTID")) element.PWTID(*v);
        if (auto v = number(row, "PWTLength")) element.PWTLength(*v);
        if (auto v = number(row, "InterConnID")) element.InterConnID(*v);
        if (auto v = number(row, "InterConnLength")) element.InterConnLength(*v);
        if (auto v = number(row, "AdapterID")) element.AdapterID(*v);
        if (auto v = number(row, "AdapterLength")) element.AdapterLength(*v);
        if (auto v = number(row, "PermOutletID")) element.PermOutletID(*v);
        element.AvgLengthFactor(number(row, "AvgLengthFactor").value_or(0.0));  // empty sets 0
        if (auto v = config::integer16(row, "Len_Unit")) {
            leafLength->Unit_Index(*v);
            pathLength->Unit_Index(*v);
        }
        if (auto v = config::integer16(row, "Thickness_Unit")) thickness->Unit_Index(*v);
    }

    // Row or no row: area in m², lengths and thickness in m, even when already there.
    normalise(*area, ucArea, kAreaSquareMetre, storage::state().AreaUnits);
    for (const auto& length : {pathLength, leafLength, thickness}) normalise(*length, ucLength, kLengthMetre, storage::state().LengthUnits);
    // The hydraulic diameter of the feed channel: half its thickness, in its unit.
    auto hydraulicDiameter = element.Hydraulic_Diameter();
    hydraulicDiameter->Unit(thickness->Unit());
    hydraulicDiameter->Unit_Index(thickness->Unit_Index());
    hydraulicDiameter->Value(thickness->Value() / 2.0);
    return !row.isNull();
}

namespace {

// What the assignment could not do: an error number and its description; number 0 for an
// element complete from its product's data.
struct AssignmentProblem {
    long number = 0;
    std::string description;
    bool foreign = false;   // the description is none of DREV's making
    std::string product;    // the element's product as the assignment met it
};

// The problem as the engineer is told it (drev/base/fault_words.h): its description, or
// for a fault of the program what could not be done, its details for the log.
ToldFault told(const AssignmentProblem& problem) {
    return TellFaultIn(problem.description, "error " + std::to_string(problem.number) + ", AssignElementData",
                       "The element data of the product " + QuotedValue(problem.product) +
                           " could not be assigned: DREV failed",
                       problem.foreign);
}

// A fault of the program told: its details go to the program's log.
void logIfOfTheProgram(const ToldFault& fault) {
    if (fault.ofTheProgram && storage::state().Host)
        storage::state().Host->logFault("On assignment of element data: " + fault.logEntry);
}

AssignmentProblem assign(const std::shared_ptr<model::cElement>& Element) {
    std::string product = Element ? Element->ProdName() : std::string();
    try {
        if (!Element) raise(drev::err::ObjectNotSet, "No element to assign.", "AssignElementData");
        Element->ProdName(TranslateProductName(Element->ProdName()));
        product = Element->ProdName();
        auto membrane = Element->Membrane();
        membrane->MTypeCode(GetProductMembrane(Element->ProdName()));
        LoadElementType(Element);
        const bool membraneRow = LoadMembraneData(membrane, membrane->MTypeCode());
        const bool bValueRows = LoadMembraneBValues(membrane, membrane->MTypeCode());
        const bool elementRow = LoadElementTypeData(Element);

        const auto missing = missingData(*Element, *membrane, elementRow, membraneRow, bValueRows);
        if (missing.empty()) return {};
        std::string description = "The configuration data do not describe the element product " +
                                  QuotedValue(Element->ProdName()) + " completely: ";
        for (std::size_t i = 0; i < missing.size(); ++i) description += (i ? ", " : "") + missing[i];
        description += ". The element cannot be calculated until its product is one the configuration describes.";
        return {drev::err::InvalidArgument, description, false, product};
    } catch (const Error& error) {
        return {error.Number, error.Description, false, product};
    } catch (const std::exception& error) {
        return {drev::err::InvalidArgument, error.what(), true, product};
    }
}

}  // namespace

void AssignElementData(const std::shared_ptr<model::cElement>& Element) {
    const AssignmentProblem problem = assign(Element);
    if (problem.number == 0) return;
    // Told, and the assignment goes on with the next element.
    const ToldFault fault = told(problem);
    ShowStorageMessage(fault.message);
    logIfOfTheProgram(fault);
}

std::string AssignElementDataQuietly(const std::shared_ptr<model::cElement>& Element) {
    const AssignmentProblem problem = assign(Element);
    if (problem.number == 0) return {};
    const ToldFault fault = told(problem);
    logIfOfTheProgram(fault);
    return fault.message;
}

}  // namespace drev::storage
