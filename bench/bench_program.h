#pragma once
// The program after start-up on the shipped data, for the benchmarks of its rules: the
// program's files, the configuration document, the look-up lists and the components, the
// legacy defaults (Drev.bin of the build's data folder) and the settings of a user, kept in
// a folder of the benchmark's own that is removed at its end. Every prompt is answered
// without a window; and the defaults can describe the system of a new case, as a user sets
// them before adding one.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "drev/base/host.h"
#include "drev/model/model.h"
#include "drev/rules/defaults/case_defaults.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/prompts.h"
#include "drev/rules/settings/settings.h"
#include "drev/storage/default_data.h"
#include "integration/integration_support.h"

namespace drev::bench {

// Answers every message with its first button; a benchmark shows nothing.
class SilentPrompts : public rules::Prompts {
public:
    rules::MsgResult message(const rules::MessageRequest&) override { return rules::MsgResult::OK; }
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::optional<std::string> openFile(const rules::FileDialogRequest&) override { return {}; }
    std::optional<std::string> saveFile(const rules::FileDialogRequest&) override { return {}; }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return {}; }
};

// Answers No to every question; what the libraries tell the user goes to the error output,
// so that a benchmark whose work fails says why.
class ErrorOutputHost : public UserHost {
public:
    bool askYesNo(const std::string&) override { return false; }
    void notify(const std::string& text) override { std::cerr << "DREV: " << text << '\n'; }
};

inline std::filesystem::path defaultDataFile() { return std::filesystem::path(DREV_DATA_DIR) / "Drev.bin"; }

inline std::chrono::year_month_day today() {
    return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
}

// The defaults as the program reads them before a new case.
inline void readDefaults() { rules::state().Defaults = storage::InitProgramData(defaultDataFile(), today()); }

// Start-up through its steps; `folder` holds the user's settings and whatever the
// benchmark writes.
struct ProgramStartup {
    SilentPrompts prompts;
    ErrorOutputHost host;
    std::filesystem::path folder;

    ProgramStartup() {
        folder = std::filesystem::temp_directory_path() / ("drev_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        rules::UseSettingsFolder(folder);
        rules::SetRegistryValue(rules::kMainSection, "User Name", "Benchmark");
        rules::SetRegistryValue(rules::kMainSection, "UnitIndex", "1");
        rules::SetRegistryValue(rules::kMainSection, "BalanceChem", "1");
        integration::startUp(host, nullptr, test::shippedProgramFiles(folder));
        readDefaults();
        rules::LoadSettings();
        rules::CheckSettingsAgainstConfiguration();
        rules::state().Prompts = &prompts;
    }
    ~ProgramStartup() {
        rules::UseSettingsFolder({});
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    ProgramStartup(const ProgramStartup&) = delete;
    ProgramStartup& operator=(const ProgramStartup&) = delete;
};

inline ProgramStartup& startup() {
    static ProgramStartup state;
    return state;
}

// The defaults of a new case set to two passes of three stages of 3, 2 and 1 vessels, each
// vessel holding `elements` elements.
inline void twoPassesOfThreeStages(int elements) {
    auto& d = rules::state().Defaults;
    d.DefNumPasses = 2;
    for (int p = 1; p <= 2; ++p) {
        d.DefNumStages[p] = 3;
        for (int s = 1; s <= 3; ++s) {
            d.DefNumPVs[s][p] = 4 - s;
            d.DefNumElements[s][p] = elements;
        }
    }
}

// A project of one case made from the defaults as they stand (File > New); null when the
// defaults make no case.
inline std::shared_ptr<model::cDREVProject> newProject() {
    auto project = std::make_shared<model::cDREVProject>();
    if (!rules::InitProjectFromDefaults(project, true, true)) return nullptr;
    return project;
}

}  // namespace drev::bench
