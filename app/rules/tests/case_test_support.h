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
    // The configuration document is read once; the cached lists are built again for every
    // test, so that a test may change them.
    static void SetUpTestSuite() {
        static drev::test::RecordingHost startupHost;
        integration::startUp(startupHost);
        configuration_ = storage::state().CfgDoc;
    }

    void SetUp() override {
        storage::state().CfgDoc = configuration_;
        storage::LoadLookupLists(*storage::state().CfgDoc);
        storage::state().Host = &host;
        entry::state().Prompts = &prompts;
        entry::state().UnitIndex = 1;
        entry::state().BalanceChem = 1;
        entry::state().UserName = "Ana Ruiz";
        entry::state().CompanyName = "Marsk Water";
        entry::state().Defaults = storage::InitProgramData(integration::dataFolder() / "Drev.bin", today());
    }

    void TearDown() override {
        storage::state().CfgDoc = configuration_;
        storage::state().Host = nullptr;
        entry::state().Prompts = nullptr;
    }

    drev::test::RecordingHost host;
    drev::test::ScriptedPrompts prompts;

private:
    static inline std::shared_ptr<xml::Document> configuration_;
};

}  // namespace drev::entry::testing
