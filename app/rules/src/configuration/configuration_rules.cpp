// The system tab's state outside the data model, and the current case it works on.
#include "drev/rules/configuration/configuration_rules.h"

#include "drev/base/error.h"
#include "drev/rules/settings/program_state.h"

namespace drev::rules {

// The default system starts as an object, not as null, so whoever needs a pattern has to look at
// its number of passes too.
SystemTabRules::SystemTabRules(std::shared_ptr<model::cDREVProject> project, SystemTabView& view)
    : CurrentProject(std::move(project)), DefaultSystem(std::make_shared<model::cDREVSys>()), view_(view) {}

std::shared_ptr<model::cDREVProjItem> SystemTabRules::CurrentCase() const {
    // A missing project is raised as an error here rather than met later as a null pointer. The
    // case is then looked up by the program's current case number.
    if (!CurrentProject) raise(err::ObjectNotSet, "The entry form holds no project.", "SystemTabRules");
    return CurrentProject->Proj_Cases()->Item(rules::state().CurCase);
}

std::shared_ptr<model::cDREVSys> SystemTabRules::CurrentSystem() const { return CurrentCase()->System(); }

// The tables are indexed by the pass number itself, so pass 1 uses slot 1. The size of the feed
// table is the limit for all three.
SystemTabRules::Orders SystemTabRules::ordersOf(std::int32_t passNumber) const {
    if (passNumber < 0 || passNumber >= static_cast<std::int32_t>(FeedFlowOrder.size()))
        raise(err::SubscriptOutOfRange, "No entry orders are kept for pass " + std::to_string(passNumber) + ".",
              "SystemTabRules");
    const auto at = static_cast<std::size_t>(passNumber);
    return {FeedFlowOrder[at], PermeateFlowOrder[at], RecoveryOrder[at]};
}

// An index of -1, or one past the end, gives an empty text, so a caller need not check the choice
// first.
std::string PickListText(const storage::PickList& list) {
    const int selected = list.listIndex();
    return selected >= 0 && selected < list.count() ? list.text(selected) : std::string();
}

// The first entry with exactly this text is chosen. Without a match the earlier choice stays.
void SetPickListText(storage::PickList& list, const std::string& text) {
    for (int i = 0; i < list.count(); ++i) {
        if (list.text(i) == text) {
            list.setListIndex(i);
            return;
        }
    }
}

}  // namespace drev::rules
