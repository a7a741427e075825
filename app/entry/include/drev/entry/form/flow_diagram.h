#pragma once
// The entry form's the system flow diagram: its data, layout, captions, tool tips and clickable parts.
#include "drev/entry/form/entry_form.h"

namespace drev::entry::form {

class FlowDiagram {
public:
    explicit FlowDiagram(frmEntry& form) : form_(form) {}
    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

    // Reloads the diagram's data from the current case and redraws it.
    void RefreshDiagram();

private:
    frmEntry& form_;
};

}  // namespace drev::entry::form
