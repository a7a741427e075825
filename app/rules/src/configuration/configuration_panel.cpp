// What a panel of the "Configuration" tab reaches through the tab.
#include "drev/rules/configuration/configuration_panel.h"

#include "drev/rules/configuration/configuration_tab.h"

namespace drev::rules::form {

// A panel's command runs in the tab's own frames, so a panel command nested in a tab command is
// still reported as one change.
void SystemTabPanel::asEdit(const std::function<void()>& command) { tab_.asEdit(command); }

std::int16_t SystemTabPanel::GetCurrentPassIndex() { return tab_.GetCurrentPassIndex(); }

std::shared_ptr<model::cStage> SystemTabPanel::GetCurrentStage() { return tab_.GetCurrentStage(); }

std::shared_ptr<model::cDREVProjItem> SystemTabPanel::currentCase() { return tab_.currentCase(); }

// Going through the tab also renews the project the rules work on, so a panel should ask again
// rather than keep the reference.
SystemTabRules& SystemTabPanel::rules() { return tab_.rules(); }

// The tab counts its own writes, and a panel's writes have to pass through here to be counted with
// them.
void SystemTabPanel::writeField(int field, const std::string& text) { tab_.writeField(field, text); }

const std::string& SystemTabPanel::fieldText(int field) const { return tab_.fieldText(field); }

// The text is handed on by reference, so copy it before choosing another entry if the old text is
// still needed.
const std::string& SystemTabPanel::listText(const NamedControl& list) const { return tab_.listText(list); }

void SystemTabPanel::chooseEntry(const NamedControl& list, const std::string& text) { tab_.chooseEntry(list, text); }

void SystemTabPanel::show(const std::string& name, int index, bool visible) { tab_.show(name, index, visible); }

void SystemTabPanel::show(const ControlId& id, bool visible) { tab_.show(id, visible); }

void SystemTabPanel::RefreshDiagram() { tab_.RefreshDiagram(); }

void SystemTabPanel::EnableMaxPassRecycle(bool enabled) { tab_.EnableMaxPassRecycle(enabled); }

}  // namespace drev::rules::form
