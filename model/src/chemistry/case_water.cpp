// Case water operations: the deep copy of one water into another, the reset of a water,
// new empty solutes for a water's components, and the outflow of a blend point.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chemistry/water_chemistry.h"
#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/model/blend.h"
#include "drev/model/collections.h"
#include "drev/model/projitem.h"
#include "drev/model/qty.h"
#include "drev/model/water.h"

namespace drev::model {

namespace {

// Every member of a quantity (value, unit text and index, identifier, conversion number).
void copyQuantity(cQty& from, cQty& to) {
    to.CV(from.CV());
    to.ID(from.ID());
    to.Unit(from.Unit());
    to.Unit_Index(from.Unit_Index());
    to.Value(from.Value());
}

// A new quantity equal in every member to the given one.
std::shared_ptr<cQty> copiedQuantity(const std::shared_ptr<cQty>& from) {
    auto to = std::make_shared<cQty>();
    copyQuantity(*from, *to);
    return to;
}

// Removes every solute of the list, last to first; the list object stays.
void removeAllSolutes(colSolutes& solutes) {
    for (std::int32_t k = solutes.Count(); k >= 1; --k) solutes.Remove(k);
}

std::vector<std::shared_ptr<cSolute>> membersOf(colSolutes& solutes) {
    return {solutes.begin(), solutes.end()};
}

// A saturation entry of its own: the salt's name, charge and amounts are copied into a
// new entry with a new component, so that the saturation of one water (and of one case)
// cannot be changed through another water that was copied from it.
std::shared_ptr<cSolute> copySaturationEntry(cSolute& entry) {
    auto copy = std::make_shared<cSolute>();
    auto salt = std::make_shared<cComponent>();
    const auto from = entry.Component();
    salt->DataEntry(from->DataEntry());
    salt->Short_Name(from->Short_Name());
    salt->DiffusionCnst(from->DiffusionCnst());
    salt->ID(from->ID());
    salt->WM(copiedQuantity(from->WM()));
    salt->Charge(from->Charge());
    salt->C_Name(from->C_Name());
    copy->Component(salt);
    copy->Equiv_Conc(copiedQuantity(entry.Equiv_Conc()));
    copy->Balance_Conc(copiedQuantity(entry.Balance_Conc()));
    copy->CACO3_Factor(entry.CACO3_Factor());
    copy->Ion_Strength_Factor(entry.Ion_Strength_Factor());
    copy->Concentration(copiedQuantity(entry.Concentration()));
    return copy;
}

}  // namespace

int WaterChemistry::nonZeroCharge(cSolute& solute, std::string_view purpose) {
    const int z = charge(solute);
    if (z == 0)
        raise(err::DivisionByZero,
              "The component \"" + solute.Component()->Short_Name() + "\" has charge 0: " + std::string(purpose) + ".",
              "cDREVProjItem");
    return z;
}

void WaterChemistry::copyWater(cWater& source, cWater& target, bool balanced) {
    // The source's solutes and saturation entries are taken before the target changes,
    // so that a water copied onto itself, or onto a water sharing its lists, keeps them.
    const auto solutes = membersOf(*source.Impurities());
    const auto entries = membersOf(*source.SaturatedChems());

    target.Feeding_Fraction(source.Feeding_Fraction());
    target.FeedNum(source.FeedNum());
    copyQuantity(*source.Flow(), *target.Flow());
    target.Equi_CO2(source.Equi_CO2());
    target.ID(source.ID());
    target.pH(source.pH());
    target.Lsi(source.Lsi());
    target.ionStrength_ = source.IonStrength();
    target.StiffDavis(source.StiffDavis());

    // The target's pressure keeps its own identifier and conversion number.
    const auto pressure = source.Pressure();
    auto targetPressure = target.Pressure();
    targetPressure->Value(pressure->Value());
    targetPressure->Unit(pressure->Unit());
    targetPressure->Unit_Index(pressure->Unit_Index());

    auto saturation = std::make_shared<colSolutes>();
    for (const auto& entry : entries) saturation->Add(copySaturationEntry(*entry));
    target.SaturatedChems(saturation);

    target.soluteCount_ = source.Solute_Count();

    // The source's TDS as its getter gives it (recomputed from the solutes when 0).
    const auto tds = source.TDS();
    if (!target.tds_) target.tds_ = std::make_shared<cQty>();
    target.tds_->Value(tds->Value());
    target.tds_->Unit(tds->Unit());
    target.tds_->Unit_Index(tds->Unit_Index());

    const auto temperature = source.Temperature();
    auto targetTemperature = target.Temperature();
    targetTemperature->ID(temperature->ID());
    targetTemperature->Unit(temperature->Unit());
    targetTemperature->Unit_Index(temperature->Unit_Index());
    targetTemperature->Value(temperature->Value());

    target.Water_Type(source.Water_Type());

    auto targetSolutes = target.Impurities();
    removeAllSolutes(*targetSolutes);
    for (const auto& solute : solutes) {
        const double balancedValue = solute->Balance_Conc()->Value();
        auto copy = newSolute(solute->Component(),
                              balanced ? balancedValue : solute->Concentration()->Value(), balancedValue);
        copy->CACO3_Factor(solute->CACO3_Factor());
        copy->Ion_Strength_Factor(solute->Ion_Strength_Factor());
        targetSolutes->Add(copy);
    }
    target.CalEquivConc();
}

void WaterChemistry::resetWater(cWater& water) {
    water.Feeding_Fraction(0.0F);
    water.FeedNum(0);
    water.Equi_CO2(0.0);
    water.pH(0.0);   // a reset water carries pH 0, not the 7.0 of a new one
    water.Lsi(0.0);
    water.ionStrength_ = 0.0;
    water.Water_Type(std::string());
    water.Flow(nullptr);
    water.Pressure(nullptr);
    water.SaturatedChems(nullptr);
    water.tds_ = nullptr;
    water.Temperature(nullptr);
    auto solutes = water.Impurities();
    water.soluteCount_ = solutes->Count();
    for (const auto& solute : *solutes) {
        solute->Balance_Conc(nullptr);
        solute->Equiv_Conc(nullptr);
        solute->Concentration(nullptr);
    }
}

void WaterChemistry::assignComponents(cWater* source, cWater& target) {
    std::vector<std::shared_ptr<cSolute>> solutes;
    if (source) solutes = membersOf(*source->Impurities());
    auto targetSolutes = target.Impurities();
    removeAllSolutes(*targetSolutes);
    if (!source) raise(err::ObjectNotSet, "AssignComponent: no source water to take the components from.",
                       "cDREVProjItem");
    for (const auto& solute : solutes) {
        auto empty = std::make_shared<cSolute>();
        empty->Component(solute->Component());
        targetSolutes->Add(empty);
    }
}

void WaterChemistry::blendPointOutput(cConvergence& point) {
    if (!point.Out_Stream.stored()) point.Out_Stream(std::make_shared<cWater>());
    if (!point.Feed1_Stream.stored() || !point.Feed2_Stream.stored()) return;

    cDREVProjItem holder;   // a temporary case that blends the two inflows as its feeds
    cWater& first = *point.Feed1_Stream.stored();
    cWater& second = *point.Feed2_Stream.stored();
    const double q1 = first.Flow()->Value();
    const double q2 = second.Flow()->Value();
    const double q = q2 + q1;
    if (q != 0.0) {
        first.Feeding_Fraction(ToSingle(chk::div(q1, q, "share of the first inflow of a blend point")));
    }
    second.Feeding_Fraction(1.0F - first.Feeding_Fraction());

    holder.WaterFeeds()->Add(std::shared_ptr<cWater>(point.Feed1_Stream.stored()));
    holder.WaterFeeds()->Add(std::shared_ptr<cWater>(point.Feed2_Stream.stored()));
    holder.CalWaterMixture();

    cWater& outflow = *point.Out_Stream.stored();
    const std::int16_t id = outflow.ID();
    copyWater(*holder.WaterFed(), outflow, false);
    outflow.ID(id);
    outflow.Flow()->Value(q);
}

}  // namespace drev::model
