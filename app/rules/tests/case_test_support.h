#pragma once
// The program's state for the case-editing tests: start-up on the shipped data (the
// configuration archive and Drev.bin of the data folder), the stored settings of a user
// read as start-up reads them, the legacy defaults as InitProgramData leaves them, and
// scripted prompts.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"
#include "drev/storage/default_data.h"
#include "drev/storage/globals.h"
#include "drev/test/recording_host.h"
#include "drev/test/scripted_prompts.h"
#include "drev/test/temp_folder.h"
#include "integration/integration_support.h"

namespace drev::entry::testing {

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
        // A user who has entered a name and company before: start-up reads them from the
        // settings (of the test's own folder).
        settings_.emplace("drev-case", "settings");
        UseSettingsFolder(settings_->path());
        SetRegistryValue(kMainSection, "User Name", "Ana Ruiz");
        SetRegistryValue(kMainSection, "Company Name", "Marsk Water");
        entry::state().Defaults = storage::InitProgramData(integration::dataFolder() / "Drev.bin", today());
        LoadSettings();
        integration::startUp(host, configuration_);
        CheckSettingsAgainstConfiguration();
        entry::state().Prompts = &prompts;
    }

    void TearDown() override {
        ResetProgramState();
        UseSettingsFolder({});
        settings_.reset();
    }

    drev::test::RecordingHost host;
    drev::test::ScriptedPrompts prompts;

private:
    std::optional<drev::test::TempFolder> settings_;
    static inline std::shared_ptr<xml::Document> configuration_;
};

}  // namespace drev::entry::testing
