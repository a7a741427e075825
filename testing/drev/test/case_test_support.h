#pragma once
// The program's state for the case-editing tests: start-up on the shipped data (the
// program's files located, the configuration archive and Drev.bin of the data folder), the
// stored settings of a user read as start-up reads them, the legacy defaults as
// InitProgramData leaves them, and scripted prompts.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "drev/rules/main_window/startup.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"
#include "drev/storage/default_data.h"
#include "drev/storage/globals.h"
#include "drev/test/recording_host.h"
#include "drev/test/scripted_prompts.h"
#include "drev/test/temp_folder.h"
#include "integration/integration_support.h"

namespace drev::rules::testing {

inline std::chrono::year_month_day today() {
    return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
}

class CaseTest : public ::testing::Test {
protected:
    // The configuration document is read once; every test starts from a fresh program
    // state through start-up's steps, its cached lists built again, so that a test may
    // change them.
    static void SetUpTestSuite() {
        configuration_ = std::make_shared<xml::Document>(integration::shippedConfiguration().clone());
    }

    void SetUp() override {
        ResetProgramState();
        // The settings of the test's own folder, as the user left them; start-up reads them
        // and the program writes them there.
        settings_.emplace("drev-case", "settings");
        UseSettingsFolder(settings_->path());
        storeSettings();
        // Start-up's steps: the program's files (the shipped data folder's among them), the
        // configuration and the components; the legacy defaults and the settings.
        integration::startUp(host, configuration_, programFiles());
        rules::state().Defaults = storage::InitProgramData(integration::dataFolder() / "Drev.bin", today());
        readSettings();
        rules::state().Prompts = &prompts;
    }

    void TearDown() override {
        ResetProgramState();
        UseSettingsFolder({});
        settings_.reset();
    }

    // The stored settings start-up finds: a user who has entered a name and company before.
    virtual void storeSettings() {
        SetRegistryValue(kMainSection, "User Name", "Ana Ruiz");
        SetRegistryValue(kMainSection, "Company Name", "Marsk Water");
    }
    // Start-up's steps over the settings: read, then checked against the configuration.
    virtual void readSettings() {
        LoadSettings();
        CheckSettingsAgainstConfiguration();
    }
    // The folder of the test's settings.
    const std::filesystem::path& settingsFolder() const { return settings_->path(); }

    // Where the program's files are, as start-up is told: the program and its log in a
    // folder of the test's own, the shipped data, no printers unless a fixture has some.
    virtual main_window::StartupOptions programFiles() {
        main_window::StartupOptions options;
        options.programFolder = options.logFolder = program_.path();
        options.dataFolder = integration::dataFolder();
        return options;
    }

    // The program's files located again with a data folder of the program's own that holds
    // no help file (until the test writes one): the help file's path.
    std::filesystem::path locateDataFolderWithoutHelp() {
        main_window::StartupOptions options = programFiles();
        options.dataFolder = options.programFolder / "data";
        main_window::LocateProgramFiles(options);
        return rules::state().HelpFile;
    }

    drev::test::RecordingHost host;
    drev::test::ScriptedPrompts prompts;

private:
    std::optional<drev::test::TempFolder> settings_;
    drev::test::TempFolder program_{"drev-case", "program"};
    static inline std::shared_ptr<xml::Document> configuration_;
};

}  // namespace drev::rules::testing
