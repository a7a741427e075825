#pragma once
// The program's state for the case-editing tests: start-up on the shipped data (the
// configuration archive and Drev.bin of the data folder), the settings of a user, the
// legacy defaults as InitProgramData leaves them, and scripted prompts.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "drev/rules/settings/program_state.h"
#include "drev/storage/default_data.h"
#include "drev/storage/globals.h"
#include "drev/test/recording_host.h"
#include "drev/test/scripted_prompts.h"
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
        integration::startUp(host, configuration_);
        entry::state().Prompts = &prompts;
        entry::state().UserName = "Ana Ruiz";
        entry::state().CompanyName = "Marsk Water";
        entry::state().Defaults = storage::InitProgramData(integration::dataFolder() / "Drev.bin", today());
    }

    void TearDown() override { ResetProgramState(); }

    drev::test::RecordingHost host;
    drev::test::ScriptedPrompts prompts;

private:
    static inline std::shared_ptr<xml::Document> configuration_;
};

}  // namespace drev::entry::testing
