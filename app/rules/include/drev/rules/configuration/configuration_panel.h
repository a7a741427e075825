#pragma once
// A panel of the "Configuration" tab: one subject of the tab (recycle and blending, the
// side feed, …) that registers the handlers of its own controls and reaches the case and
// the tab's fields through the tab that composes it. The tab's helpers keep here the names
// the tab's own code gives them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "drev/model/model.h"
#include "drev/rules/configuration/configuration_rules.h"
#include "drev/rules/form/form_state.h"
#include "drev/rules/form/named_control.h"

namespace drev::rules::form {

class frmEntry;
class SystemTab;

class SystemTabPanel {
public:
    SystemTabPanel(const SystemTabPanel&) = delete;
    SystemTabPanel& operator=(const SystemTabPanel&) = delete;

protected:
    SystemTabPanel(SystemTab& tab, frmEntry& form) : tab_(tab), form_(form) {}
    ~SystemTabPanel() = default;

    // A command of the tab (SystemTab::asEdit): the project is marked changed when the
    // case is different after it.
    void asEdit(const std::function<void()>& command);
    std::int16_t GetCurrentPassIndex();
    std::shared_ptr<model::cStage> GetCurrentStage();
    std::shared_ptr<model::cDREVProjItem> currentCase();
    SystemTabRules& rules();
    void writeField(int field, const std::string& text);
    const std::string& fieldText(int field) const;
    const std::string& listText(const NamedControl& list) const;
    void chooseEntry(const NamedControl& list, const std::string& text);
    void show(const std::string& name, int index, bool visible);
    void show(const ControlId& id, bool visible);
    void RefreshDiagram();
    void EnableMaxPassRecycle(bool enabled);

    SystemTab& tab_;
    frmEntry& form_;
};

}  // namespace drev::rules::form
