// The solutes of a water: one per chemical component of the configuration document.
#include <string>

#include "config_fields.h"
#include "config_tables.h"
#include "drev/model/collections.h"
#include "drev/model/qty.h"
#include "drev/model/water.h"
#include "drev/storage/drev_main.h"

namespace drev::storage {

void cDREVMain::GetWaterImpurityDataXML(const std::shared_ptr<model::cWater>& Water,
                                        const xml::Document& ConfigDocument) const {
    if (!Water) return;
    auto impurities = Water->Impurities();
    for (const xml::Node& row : config::tableRows(ConfigDocument, "qry_Component")) {
        // A new solute with a new component, not yet in the list.
        impurities->Solute(nullptr);
        auto solute = impurities->Solute();
        auto component = solute->Component();

        if (auto id = config::integer16(row, "C_ID")) component->ID(*id);
        if (auto name = config::nonEmptyText(row, "Long_Name")) component->C_Name(*name);
        if (auto name = config::nonEmptyText(row, "Short_Name")) component->Short_Name(*name);
        if (auto charge = config::integer16(row, "Charge_Num")) component->Charge(*charge);
        if (auto diffusion = config::number(row, "Diffusion_Const")) component->DiffusionCnst(*diffusion);
        if (auto factor = config::number(row, "CaCO3_Eq_Factor")) solute->CACO3_Factor(*factor);
        if (auto mass = config::number(row, "Mass_WT")) component->WM()->Value(*mass);
        if (auto unitIndex = config::integer16(row, "Mass_UNIT_Idx")) component->WM()->Unit_Index(*unitIndex);
        if (auto unit = config::nonEmptyText(row, "Unit")) component->WM()->Unit(*unit);
        if (auto entered = config::byte(row, "Entered")) component->DataEntry(*entered);

        // Keyed by the component's identifier: a second row of one identifier, or a water
        // that already holds it, fails with the list's duplicate-key error.
        impurities->Add(solute, std::to_string(component->ID()));
    }
}

}  // namespace drev::storage
