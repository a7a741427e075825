#pragma once
// The entry form's life cycle of the form, its menus, showing a case and the project information, pick lists, tool tips and status bar, adding, deleting and resetting cases, display units, tab switching.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/entry/form/entry_form.h"
#include "drev/model/model.h"

namespace drev::entry::form {

class CaseEditing {
public:
    explicit CaseEditing(frmEntry& form) : form_(form) {}
    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

    // Puts the case on the form.
    void ShowCase(const std::shared_ptr<model::cDREVProjItem>& Case);
    // The entry form's unit captions from a unit set's descriptions.
    void SetUnitLabels(const std::shared_ptr<model::cDesc>& UnitSet);
    // The project's flows (pressures) from the previous unit into the project's new one,
    // and the form's flow (pressure) fields.
    void ConvertFlowUnit(std::int16_t OldFlowIndex, const std::string& NewFlowUnitText);
    void ConvertPressureUnit(std::int16_t OldPressureIndex, const std::string& NewPressureUnitText);

private:
    frmEntry& form_;
};

}  // namespace drev::entry::form
