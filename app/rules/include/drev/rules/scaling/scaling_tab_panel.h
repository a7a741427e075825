#pragma once
// A panel of the "Scaling" tab: one subject of the tab (the options, the fields, the
// calculation commands, the results) that registers the handlers of its own controls and
// reaches the case, the tab's fields and the other panels through the tab that composes it.
#include <cstdint>
#include <string>

#include "drev/rules/form/form_state.h"
#include "drev/rules/form/named_control.h"

namespace drev::rules::form {

class frmEntry;
class ScalingTab;

class ScalingTabPanel {
public:
    ScalingTabPanel(const ScalingTabPanel&) = delete;
    ScalingTabPanel& operator=(const ScalingTabPanel&) = delete;

protected:
    ScalingTabPanel(ScalingTab& tab, frmEntry& form) : tab_(tab), form_(form) {}
    ~ScalingTabPanel() = default;

    FormState& state();
    // The project's temperature unit (1 °C, 2 °F).
    std::int16_t temperatureUnit() const;
    // The gate of the commands: the feeds carry carbonate and are entered ion by ion.
    bool scalingAllowed();
    // A missing entry: the field (its txtScale index, as the checks hand it back) emptied,
    // the message shown, the focus put there.
    void reportMissingEntry(int field, const std::string& message);
    // The error of a failed calculation, shown; returns the message shown.
    std::string reportCalculationError(std::int32_t number, const std::string& text);
    bool fieldIsNumber(const ControlId& field) const;
    void setField(const ControlId& field, const std::string& text);
    bool optionSelected(const NamedControl& option) const;

    ScalingTab& tab_;
    frmEntry& form_;
};

}  // namespace drev::rules::form
