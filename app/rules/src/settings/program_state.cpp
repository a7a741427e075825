#include "drev/rules/settings/program_state.h"

#include "drev/base/error.h"

namespace drev::rules {

namespace {
// The rules' own state, current until start-up makes the program's current.
ProgramState& ownState() {
    static ProgramState own;
    return own;
}
ProgramState* currentState = nullptr;
// The own state's storage part is the storage layer's state from the start, so that both
// layers see one state before start-up too.
[[maybe_unused]] const bool ownStorageIsCurrent = (storage::UseStorageState(&ownState().Storage), true);
}  // namespace

ProgramState& state() { return currentState ? *currentState : ownState(); }

CurrentProgramState::CurrentProgramState(ProgramState& current)
    : previous_(currentState), previousStorage_(storage::UseStorageState(&current.Storage)) {
    currentState = &current;
}

CurrentProgramState::~CurrentProgramState() {
    currentState = previous_;
    storage::UseStorageState(previousStorage_);
}

void ResetProgramState() { state() = ProgramState{}; }

Prompts& prompts() {
    if (state().Prompts == nullptr)
        raise(err::ObjectNotSet, "The program has no way to ask the user (no prompts set).", "prompts");
    return *state().Prompts;
}

}  // namespace drev::rules
