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
        configuration_ = storage::g_CfgDoc;
    }

    void SetUp() override {
        storage::g_CfgDoc = configuration_;
        storage::LoadLookupLists(*storage::g_CfgDoc);
        storage::g_Host = &host;
        g_Prompts = &prompts;
        g_UnitIndex = 1;
        g_BalanceChem = 1;
        g_UserName = "Ana Ruiz";
        g_CompanyName = "Marsk Water";
        g_Defaults = storage::InitProgramData(integration::dataFolder() / "Drev.bin", today());
    }

    void TearDown() override {
        storage::g_CfgDoc = configuration_;
        storage::g_Host = nullptr;
        g_Prompts = nullptr;
    }

    drev::test::RecordingHost host;
    drev::test::ScriptedPrompts prompts;

private:
    static inline std::shared_ptr<xml::Document> configuration_;
};

}  // namespace drev::entry::testing
