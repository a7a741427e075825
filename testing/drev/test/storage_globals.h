#pragma once
// The storage layer's configuration state released between tests.
#include "drev/storage/formatting.h"
#include "drev/storage/globals.h"

namespace drev::test {

// The configuration document, the number format and every look-up list built from the
// configuration released.
inline void releaseConfigurationGlobals() {
    using namespace drev::storage;
    g_CfgDoc.reset();
    g_NumberLocale = NumberLocale{};
    for (auto* list : {&g_ConcUnits, &g_TempUnits, &g_FlowUnits, &g_PressUnits, &g_LengthUnits, &g_AreaUnits,
                       &g_AValueUnits, &g_BValueUnits, &g_PowerUnits, &g_SpecEnergyUnits, &g_GuidelinePressList})
        list->reset();
    for (auto* list : {&g_UnitSetList, &g_BalanceChemList, &g_DosingChemList, &g_ProductList, &g_WaterTypeList,
                       &g_LanguageList})
        list->reset();
    g_SpareSalts.reset();
}

}  // namespace drev::test
