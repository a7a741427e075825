// Conversion of one value between two units of a category, and the unit-set helpers.
#include <cstdint>
#include <string>

#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/model/collections.h"
#include "drev/model/qty.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"

namespace drev::storage {
namespace {

// The words end up only in the message of raiseNoConversion. A value outside the listed categories
// falls past the switch and is named by its number, so the message can still be built.
std::string categoryName(UnitCategory category) {
    switch (category) {
        case ucConcentration: return "concentration";
        case ucTemperature: return "temperature";
        case ucMass: return "mass";
        case ucFlowRate: return "flow rate";
        case ucVolume: return "volume";
        case ucTime: return "time";
        case ucLength: return "length";
        case ucPressure: return "pressure";
        case ucArea: return "area";
        case ucAValue: return "A value";
        case ucBValue: return "B value";
        case ucGuidelinePressure: return "guideline pressure";
        case ucPower: return "power";
        case ucSpecificEnergy: return "specific energy";
    }
    return "unit category " + std::to_string(static_cast<int>(category));
}

[[noreturn]] void raiseNoConversion(UnitCategory category, double value, std::int16_t from, std::int16_t to,
                                    const std::string& reason) {
    raise(err::InvalidArgument,
          "Cannot convert the " + categoryName(category) + " " + WriteNumberBare(value) + " from unit index " +
              std::to_string(from) + " to unit index " + std::to_string(to) + ": " + reason + ".",
          "ConvertUnit");
}

// The factor of the entry at a position of a cached list; 0 outside the list.
double listFactor(const std::shared_ptr<model::colQty>& list, std::int16_t index) {
    // Positions count from 1, so the check refuses 0 and negative indexes as well as those past
    // the end. The caller must have made sure that the list is there.
    if (index < 1 || index > list->Count()) return 0.0;
    return list->Item(static_cast<int>(index))->CV();
}

// The address of the shared state's pointer, not the list itself, so a caller can tell two cases
// apart: nullptr means the category keeps no list, and an address holding an empty pointer means
// the list is not loaded.
const std::shared_ptr<model::colQty>* cachedList(UnitCategory category) {
    switch (category) {
        case ucLength: return &storage::state().LengthUnits;
        case ucPressure: return &storage::state().PressUnits;
        case ucArea: return &storage::state().AreaUnits;
        case ucAValue: return &storage::state().AValueUnits;
        case ucBValue: return &storage::state().BValueUnits;
        default: return nullptr;
    }
}

}  // namespace

// A result of 0.0 means "no factor", and ConvertUnit turns it into an error. Temperature lands in
// the default case, because its scales differ by an offset as well as a factor.
double cDREVMain::GetUnitFactor(UnitCategory Category, std::int16_t UnitIndex) const {
    switch (Category) {
        case ucFlowRate:
            return UnitIndex >= 1 && UnitIndex <= 4 ? kFlowFactors[UnitIndex - 1] : 0.0;
        case ucLength:
        case ucArea: {
            const auto& list = *cachedList(Category);
            return list ? listFactor(list, UnitIndex) : 0.0;
        }
        case ucPressure:
        case ucAValue:
        case ucBValue: {
            const auto& list = *cachedList(Category);
            // Once a list is loaded it alone decides, even where it yields 0. The built-in factors
            // below serve only while there is none.
            if (list) return listFactor(list, UnitIndex);
            if (UnitIndex == 1) return 1.0;
            if (UnitIndex != 2) return 0.0;
            if (Category == ucPressure) return kBarPerPsig;
            return Category == ucAValue ? kAValueFallbackFactor : kBValueFallbackFactor;
        }
        default:
            return 0.0;
    }
}

// The target index comes first and the source index last. A factor is the amount of a unit that
// equals one common base amount, so the result is Value * to / from: without a loaded list,
// pressure from index 1 to 2 is Value * kBarPerPsig / 1.
double cDREVMain::ConvertUnit(std::int16_t ToIndex, UnitCategory Category, double Value,
                              std::int16_t FromIndex) const {
    // Equal indexes return before any lookup, so this succeeds even for an index or category
    // without factors.
    if (FromIndex == ToIndex) return Value;

    if (Category == ucTemperature) {
        // Index 0 is read as °C, as the water chemistry reads a temperature without unit.
        auto celsius = [](std::int16_t index) { return index == tuCelsius || index == 0; };
        // Catches the pair 0 and tuCelsius, which differ as numbers but are the same unit.
        if (celsius(FromIndex) && celsius(ToIndex)) return Value;
        if (celsius(FromIndex) && ToIndex == tuFahrenheit)
            return chk::finite(unit_factor::celsiusToFahrenheit(Value), "converted temperature");
        if (FromIndex == tuFahrenheit && celsius(ToIndex))
            return chk::finite(unit_factor::fahrenheitToCelsius(Value), "converted temperature");
        raiseNoConversion(Category, Value, FromIndex, ToIndex, "temperatures have the units 1 (C) and 2 (F) only");
    }

    const double from = GetUnitFactor(Category, FromIndex);
    const double to = GetUnitFactor(Category, ToIndex);
    if (from == 0.0 || to == 0.0) {
        // Zero is zero in every unit of a category whose units differ by a factor.
        if (Value == 0.0) return 0.0;
        const auto* list = cachedList(Category);
        std::string reason;
        // The test for length and area comes first because their pointer is known to be non-null
        // there, so it may be dereferenced. Flow rate is excluded next: it has factors but no
        // cached list. If both indexes lack a factor, the source index is named.
        if ((Category == ucLength || Category == ucArea) && !*list)
            reason = "the " + categoryName(Category) + " unit list is not loaded";
        else if (Category != ucFlowRate && !list)
            reason = "this category has no conversion factors";
        else
            reason = "unit index " + std::to_string(from == 0.0 ? FromIndex : ToIndex) +
                     " has no conversion factor";
        raiseNoConversion(Category, Value, FromIndex, ToIndex, reason);
    }
    return chk::finite(chk::div(to, from, "unit conversion factor") * Value, "converted value");
}

// Unit sets are numbered like the flow units, so the number passes through unchanged.
std::int16_t FlowUnitOfUnitSet(std::int16_t UnitSet) { return UnitSet; }

// An unknown set gives 0, an index for which GetUnitFactor has no pressure factor.
std::int16_t PressureUnitOfUnitSet(std::int32_t UnitSet) {
    if (UnitSet == usGpmPsig || UnitSet == usGpdPsig) return puPsig;
    if (UnitSet == usM3hBar || UnitSet == usM3dBar) return puBar;
    return 0;
}

// Matches by containment, ignoring case, and the first hit in list order wins, so the order of the
// list matters when one unit's name is part of another's. No list or no match gives 1, which a
// caller cannot tell from a real hit on index 1.
std::int16_t FindUnitIndexByName(const std::string& Name, const std::shared_ptr<model::colQty>& UnitList) {
    if (!UnitList) return 1;
    const std::string wanted = foldCase(Name);
    for (const auto& unit : *UnitList)
        if (foldCase(unit->Unit()).find(wanted) != std::string::npos) return unit->Unit_Index();
    return 1;
}

// Compares the index stored in each unit, not its position in the list as listFactor does.
std::string GetUnitNameByIndex(std::int16_t Index, const std::shared_ptr<model::colQty>& UnitList) {
    if (!UnitList) return {};
    for (const auto& unit : *UnitList)
        if (unit->Unit_Index() == Index) return unit->Unit();
    return {};
}

}  // namespace drev::storage
