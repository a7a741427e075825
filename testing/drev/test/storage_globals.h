#pragma once
// The storage layer's configuration state released between tests.
#include "drev/storage/formatting.h"
#include "drev/storage/globals.h"

namespace drev::test {

// The configuration document, the number format and every look-up list built from the
// configuration released.
inline void releaseConfigurationGlobals() {
    using namespace drev::storage;
    storage::state().CfgDoc.reset();
    storage::state().NumberLocale = NumberLocale{};
    for (auto* list : {&storage::state().ConcUnits, &storage::state().TempUnits, &storage::state().FlowUnits, &storage::state().PressUnits, &storage::state().LengthUnits, &storage::state().AreaUnits,
                       &storage::state().AValueUnits, &storage::state().BValueUnits, &storage::state().PowerUnits, &storage::state().SpecEnergyUnits, &storage::state().GuidelinePressList})
        list->reset();
    for (auto* list : {&storage::state().UnitSetList, &storage::state().BalanceChemList, &storage::state().DosingChemList, &storage::state().ProductList, &storage::state().WaterTypeList,
                       &storage::state().LanguageList})
        list->reset();
    storage::state().SpareSalts.reset();
}

}  // namespace drev::test
