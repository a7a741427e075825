// The operations of the tab that the other parts of the form call.
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/configuration/configuration_tab_support.h"

namespace drev::rules::form {

using storage::ReadNumber;
using systab::kSysCfgFields;
using systab::shownIn;

// ---------------------------------------------------------------- for the other parts

bool SystemTab::SetPassFlowSpec(std::int32_t passNumber, double value, PassFlowQuantity quantity) {
    bool accepted = false;
    asEdit([&] { accepted = rules().SetPassFlowSpec(passNumber, value, quantity); });
    return accepted;
}

void SystemTab::SetStageCount(int n) {
    asEdit([&] { rules().SetStageCount(static_cast<std::int16_t>(n)); });
}

void SystemTab::SetPassCount(std::int16_t n) {
    auto passCount = [&] { return currentCase()->System()->Passes()->Count(); };
    const auto before = passCount();
    asEdit([&] {
        // A system without passes gets the pass of a new case, as Options > Reset System
        // Data > To Default System gives it; the passes after it are built from it.
        if (before == 0 && n >= 1) pumpAndOptions_.mnuOptSysReset_Click(1);
        rules().SetPassCount(n);
    });
    // A case given its first pass can be calculated from here on.
    if (passCount() != before) form_.links().offerRunAgain();
}

void SystemTab::UpdatePassFlux(const std::shared_ptr<model::cSystemPass>& Pass, bool RecalcArea) {
    rules().UpdatePassFlux(Pass, RecalcArea);
}

void SystemTab::ApplyNumberOfPasses(const std::shared_ptr<model::cDREVSys>& System) {
    asEdit([&] {
        SystemTabRules& tab = rules();
        // A system without passes takes the pass of a new case as its pattern.
        if (System && System->Passes()->Count() == 0 &&
            (!tab.DefaultSystem || tab.DefaultSystem->Passes()->Count() == 0)) {
            if (auto built = pumpAndOptions_.BuildDefaultSystem()) tab.DefaultSystem = built;
        }
        const auto shown = ReadNumber(fieldText(fldMaxPasses));
        tab.ApplyNumberOfPasses(System, shown ? ToInteger32(*shown) : 1);
    });
}

void SystemTab::ApplyPassesIfSystemPass() {
    if (ChangeConfigurationChecked()) ApplyNumberOfPasses(currentCase()->System());
}

}  // namespace drev::rules::form
