#include "drev/storage/globals.h"

#include <iostream>

#include "drev/storage/drev_main.h"
#include "drev/storage/units.h"

namespace drev::storage {

void ShowStorageMessage(const std::string& text) {
    if (g_Host) {
        g_Host->notify(text);
        return;
    }
    // No one to show it to (a tool without a window): the message must not be lost.
    std::cerr << (g_AppTitle.empty() ? std::string("DREV") : g_AppTitle) << ": " << text << '\n';
}

void LoadLookupLists(const xml::Document& ConfigDocument) {
    const cDREVMain main;
    g_UnitSetList = main.GetCollectionDataXML(3, ConfigDocument);
    g_BalanceChemList = main.GetCollectionDataXML(1, ConfigDocument);
    g_DosingChemList = main.GetCollectionDataXML(6, ConfigDocument);
    g_ProductList = main.GetCollectionDataXML(5, ConfigDocument);
    g_WaterTypeList = main.GetCollectionDataXML(2, ConfigDocument);
    g_LanguageList = main.GetCollectionDataXML(4, ConfigDocument);
    g_FlowUnits = main.GetQtyDataXML(ucFlowRate, ConfigDocument);
    g_PressUnits = main.GetQtyDataXML(ucPressure, ConfigDocument);
    g_GuidelinePressList = main.GetQtyDataXML(ucGuidelinePressure, ConfigDocument);
    g_ConcUnits = main.GetQtyDataXML(ucConcentration, ConfigDocument);
    g_AreaUnits = main.GetQtyDataXML(ucArea, ConfigDocument);
    g_AValueUnits = main.GetQtyDataXML(ucAValue, ConfigDocument);
    g_BValueUnits = main.GetQtyDataXML(ucBValue, ConfigDocument);
    g_TempUnits = main.GetQtyDataXML(ucTemperature, ConfigDocument);
    g_LengthUnits = main.GetQtyDataXML(ucLength, ConfigDocument);
    g_PowerUnits = main.GetQtyDataXML(ucPower, ConfigDocument);
    g_SpecEnergyUnits = main.GetQtyDataXML(ucSpecificEnergy, ConfigDocument);
    g_SpareSalts = main.GetSpareSaltsXML(ConfigDocument);
}

void ReleaseLookupLists() {
    g_UnitSetList.reset();
    g_BalanceChemList.reset();
    g_DosingChemList.reset();
    g_ProductList.reset();
    g_WaterTypeList.reset();
    g_LanguageList.reset();
    g_FlowUnits.reset();
    g_PressUnits.reset();
    g_GuidelinePressList.reset();
    g_ConcUnits.reset();
    g_AreaUnits.reset();
    g_AValueUnits.reset();
    g_BValueUnits.reset();
    g_TempUnits.reset();
    g_LengthUnits.reset();
    g_PowerUnits.reset();
    g_SpecEnergyUnits.reset();
    g_SpareSalts.reset();
}

}  // namespace drev::storage
