// The program state: the one start-up makes current is what the rules and the storage
// routines see, the one before comes back after it, and the reset gives both parts the
// values of a fresh state.
#include <gtest/gtest.h>

#include "drev/rules/settings/program_state.h"
#include "drev/storage/globals.h"
#include "drev/test/recording_host.h"

namespace drev::rules {
namespace {

class ProgramStateTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
};

TEST_F(ProgramStateTest, TheStateStartUpMakesCurrentIsTheOneBothLayersSeeUntilItEnds) {
    test::RecordingHost before;
    state().ProjChanged = true;
    storage::state().Host = &before;
    {
        ProgramState program;
        const CurrentProgramState current(program);
        EXPECT_EQ(&state(), &program);
        EXPECT_EQ(&storage::state(), &program.Storage) << "the storage part is the storage layer's state";
        EXPECT_FALSE(state().ProjChanged) << "a new state holds nothing of the one before";
        EXPECT_EQ(storage::state().Host, nullptr);

        // A storage routine reaches the user through the program's state.
        test::RecordingHost programHost;
        program.Storage.Host = &programHost;
        storage::ShowStorageMessage("Err #: 5");
        EXPECT_EQ(programHost.messages, std::vector<std::string>{"Err #: 5"});
        EXPECT_TRUE(before.messages.empty());
        program.Storage.Host = nullptr;
    }
    EXPECT_TRUE(state().ProjChanged) << "the state before comes back";
    EXPECT_EQ(storage::state().Host, &before);
    EXPECT_EQ(&storage::state(), &state().Storage);
}

TEST_F(ProgramStateTest, TheResetGivesBothPartsTheValuesOfAFreshState) {
    test::RecordingHost host;
    state().CurCase = 3;
    state().ProjChanged = true;
    state().UnitIndex = 4;
    storage::state().AppTitle = "DREV v2.0";
    storage::state().Host = &host;
    storage::state().ProjectFile = "/projects/plant.drev";

    ResetProgramState();

    const ProgramState fresh;
    EXPECT_EQ(state().CurCase, fresh.CurCase);
    EXPECT_EQ(state().ProjChanged, fresh.ProjChanged);
    EXPECT_EQ(state().UnitIndex, fresh.UnitIndex);
    EXPECT_EQ(state().CfgKey, fresh.CfgKey);
    EXPECT_TRUE(storage::state().AppTitle.empty());
    EXPECT_EQ(storage::state().Host, nullptr);
    EXPECT_TRUE(storage::state().ProjectFile.empty());
    EXPECT_EQ(&storage::state(), &state().Storage) << "the reset keeps the storage part current";
}

}  // namespace
}  // namespace drev::rules
