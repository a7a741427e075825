#pragma once
// The shipped configuration as start-up loads it, for tests and benchmarks: the archive's
// document parsed once per program run, and start-up's steps up to the look-up lists. No
// test framework here: benchmarks use it too.
#include <filesystem>
#include <memory>

#include "drev/base/host.h"
#include "drev/base/xml.h"
#include "drev/rules/main_window/startup.h"
#include "drev/rules/settings/program_state.h"
#include "drev/storage/globals.h"
#include "drev/storage/storage_state.h"
#include "drev/storage/zip_file.h"
#include "drev/test/program_files.h"

namespace drev::test {

// The configuration document of the shipped archive, opened with the shipped key and
// validated against its schema once per program run (the reading takes the time of a
// dozen tests under the sanitizers). Every start-up takes a copy of its own, so that a
// test may change it; a suite that keeps one copy for all its tests clones it once.
inline const xml::Document& shippedConfiguration() {
    static const xml::Document document = [] {
        xml::Document loaded;
        storage::ZipFile(DREV_DATA_DIR).LoadCFG(loaded, std::filesystem::path(DREV_DATA_DIR) / "DREVCFG.DREVDB");
        return loaded;
    }();
    return document;
}

// Start-up's steps before the settings, through the program's own: the title, the
// program's files located (by default the built program's, with the shipped data folder),
// the configuration document (`configuration`, else a copy of the shipped one) and the
// look-up lists built from it. Storage messages go to `host`.
inline void loadShippedConfiguration(UserHost& host, std::shared_ptr<xml::Document> configuration = nullptr,
                                     const rules::main_window::StartupOptions& programFiles = shippedProgramFiles()) {
    storage::state().AppTitle = rules::main_window::ProgramTitle();
    storage::state().Host = &host;
    rules::main_window::LocateProgramFiles(programFiles);
    storage::state().CfgDoc =
        configuration ? std::move(configuration) : std::make_shared<xml::Document>(shippedConfiguration().clone());
    storage::LoadLookupLists(*storage::state().CfgDoc);
}

}  // namespace drev::test
