#pragma once
// The cached lists that start-up builds from the configuration document, for the project
// file tests, benchmark and fuzz target: the unit lists the reader and the element data
// need, the description lists and the salt table. Without test framework, so that the
// benchmark and the fuzz target include it too.
#include <filesystem>
#include <memory>

#include "drev/base/xml.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"
#include "drev/storage/units.h"

namespace drev::storage::testing {

// The configuration of the project file tests (units, the 22 components, description
// lists, spare salts, one element product "BW8-400").
inline std::filesystem::path projectConfigFixture() {
    return std::filesystem::path(DREV_SOURCE_DIR) / "app/storage/tests/fixtures/project_config.xml";
}

// g_CfgDoc and the cached lists from a configuration document file.
inline void loadStartupLists(const std::filesystem::path& configFile) {
    g_CfgDoc = std::make_shared<xml::Document>(xml::Document::parseFile(configFile));
    const cDREVMain main;
    const xml::Document& config = *g_CfgDoc;
    g_TempUnits = main.GetQtyDataXML(ucTemperature, config);
    g_FlowUnits = main.GetQtyDataXML(ucFlowRate, config);
    g_PressUnits = main.GetQtyDataXML(ucPressure, config);
    g_ConcUnits = main.GetQtyDataXML(ucConcentration, config);
    g_LengthUnits = main.GetQtyDataXML(ucLength, config);
    g_AreaUnits = main.GetQtyDataXML(ucArea, config);
    g_AValueUnits = main.GetQtyDataXML(ucAValue, config);
    g_BValueUnits = main.GetQtyDataXML(ucBValue, config);
    g_BalanceChemList = main.GetCollectionDataXML(1, config);
    g_WaterTypeList = main.GetCollectionDataXML(2, config);
    g_ProductList = main.GetCollectionDataXML(5, config);
    g_DosingChemList = main.GetCollectionDataXML(6, config);
    g_SpareSalts = main.GetSpareSaltsXML(config);
}

}  // namespace drev::storage::testing
