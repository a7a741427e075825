/*
 * Holds the state that the storage code shares and decides which copy of it is in use. Callers
 * reach it through state(), which gives the state handed to UseStorageState, or the library's own
 * when none was handed over. LoadLookupLists fills the lists in that state from the configuration
 * document and ReleaseLookupLists empties the same ones, so both act on whichever state is current
 * when they run.
 */
#include "drev/storage/globals.h"

#include <iostream>

#include "drev/storage/drev_main.h"
#include "drev/storage/units.h"

namespace drev::storage {

namespace {
// The library's own state, current until a program's state is made current.
StorageState& ownState() {
    // A local static is built on the first call, so other static objects may ask for the state
    // during their own construction.
    static StorageState own;
    return own;
}
// Not owned: whoever passes a state to UseStorageState keeps it alive while it is current.
StorageState* currentState = nullptr;
}  // namespace

StorageState& state() { return currentState ? *currentState : ownState(); }

// Null makes the library's own state current again. The result may be null for the same reason;
// passing it back restores what was in use before.
StorageState* UseStorageState(StorageState* current) {
    StorageState* const previous = currentState;
    currentState = current;
    return previous;
}

// Replaces the whole current state, the host and the lookup lists included; which state is current
// does not change.
void ResetStorageState() { state() = StorageState{}; }

void ShowStorageMessage(const std::string& text) {
    if (storage::state().Host) {
        storage::state().Host->notifyError(text);
        return;
    }
    // No one to show it to (a tool without a window): the message must not be lost.
    std::cerr << (storage::state().AppTitle.empty() ? std::string("DREV") : storage::state().AppTitle) << ": " << text << '\n';
}

// The lists are assigned one by one, so an exception midway leaves the earlier ones new and the
// later ones as they were.
void LoadLookupLists(const xml::Document& ConfigDocument) {
    const cDREVMain main;
    storage::state().UnitSetList = main.GetCollectionDataXML(3, ConfigDocument);
    storage::state().BalanceChemList = main.GetCollectionDataXML(1, ConfigDocument);
    storage::state().DosingChemList = main.GetCollectionDataXML(6, ConfigDocument);
    storage::state().ProductList = main.GetCollectionDataXML(5, ConfigDocument);
    storage::state().WaterTypeList = main.GetCollectionDataXML(2, ConfigDocument);
    storage::state().LanguageList = main.GetCollectionDataXML(4, ConfigDocument);
    storage::state().FlowUnits = main.GetQtyDataXML(ucFlowRate, ConfigDocument);
    storage::state().PressUnits = main.GetQtyDataXML(ucPressure, ConfigDocument);
    storage::state().GuidelinePressList = main.GetQtyDataXML(ucGuidelinePressure, ConfigDocument);
    storage::state().ConcUnits = main.GetQtyDataXML(ucConcentration, ConfigDocument);
    storage::state().AreaUnits = main.GetQtyDataXML(ucArea, ConfigDocument);
    storage::state().AValueUnits = main.GetQtyDataXML(ucAValue, ConfigDocument);
    storage::state().BValueUnits = main.GetQtyDataXML(ucBValue, ConfigDocument);
    storage::state().TempUnits = main.GetQtyDataXML(ucTemperature, ConfigDocument);
    storage::state().LengthUnits = main.GetQtyDataXML(ucLength, ConfigDocument);
    storage::state().PowerUnits = main.GetQtyDataXML(ucPower, ConfigDocument);
    storage::state().SpecEnergyUnits = main.GetQtyDataXML(ucSpecificEnergy, ConfigDocument);
    storage::state().SpareSalts = main.GetSpareSaltsXML(ConfigDocument);
}

// A list added to LoadLookupLists needs its line here too, or it outlives the release.
void ReleaseLookupLists() {
    storage::state().UnitSetList.reset();
    storage::state().BalanceChemList.reset();
    storage::state().DosingChemList.reset();
    storage::state().ProductList.reset();
    storage::state().WaterTypeList.reset();
    storage::state().LanguageList.reset();
    storage::state().FlowUnits.reset();
    storage::state().PressUnits.reset();
    storage::state().GuidelinePressList.reset();
    storage::state().ConcUnits.reset();
    storage::state().AreaUnits.reset();
    storage::state().AValueUnits.reset();
    storage::state().BValueUnits.reset();
    storage::state().TempUnits.reset();
    storage::state().LengthUnits.reset();
    storage::state().PowerUnits.reset();
    storage::state().SpecEnergyUnits.reset();
    storage::state().SpareSalts.reset();
}

}  // namespace drev::storage
