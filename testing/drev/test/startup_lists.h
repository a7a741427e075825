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

// storage::state().CfgDoc and the cached lists from a configuration document file.
inline void loadStartupLists(const std::filesystem::path& configFile) {
    storage::state().CfgDoc = std::make_shared<xml::Document>(xml::Document::parseFile(configFile));
    LoadLookupLists(*storage::state().CfgDoc);
}

}  // namespace drev::storage::testing
