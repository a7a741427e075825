#include "drev/rules/settings/program_state.h"

#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/model/model.h"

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

void DesignChanged(model::cDREVProjItem& theCase) {
    state().ProjChanged = true;
    theCase.ResultCalculation(trim(theCase.ResultFileName()).empty() ? "" : kDesignChangedMark);
}

KeptDesigns::KeptDesigns(const std::shared_ptr<model::cDREVProject>& project) {
    if (!project) return;
    for (const auto& item : *project->Proj_Cases()) marks_.emplace_back(item, item->ResultCalculation());
}

KeptDesigns::~KeptDesigns() {
    for (const auto& [item, mark] : marks_)
        if (const auto theCase = item.lock()) theCase->ResultCalculation(mark);
}

OnlyShowing::OnlyShowing(const std::shared_ptr<model::cDREVProject>& project)
    : changed_(state().ProjChanged), designs_(project) {}

OnlyShowing::~OnlyShowing() { state().ProjChanged = changed_; }

}  // namespace drev::rules
