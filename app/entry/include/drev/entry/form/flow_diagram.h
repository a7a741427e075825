#pragma once
// The entry form's the system flow diagram: its data, layout, captions, tool tips and clickable parts.
#include <cstdint>

#include "drev/entry/form/entry_form.h"

namespace drev::entry::form {

class FlowDiagram {
public:
    explicit FlowDiagram(frmEntry& form) : form_(form) {}
    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

    // Reloads the diagram's data from the current case and redraws it.
    void RefreshDiagram();
    // Reads the current case into the diagram's data (and the stage recycle flow of each pass).
    void LoadDiagramData();
    // Lays the diagram's data out again.
    void LayoutDiagram();
    // The stage module shown selected (red): its pass and stage, 0 when none.
    std::int16_t SelectedPass() const;
    std::int16_t SelectedStage() const;
    // Selects the module of stage `stage` of pass `pass` and draws it red (the one selected
    // before yellow again).
    void ShowSelectedStage(std::int16_t pass, std::int16_t stage);
    // The stage recycle flow of pass `pass` as the diagram read it last.
    double RecordedStageRecycleFlow(std::int16_t pass) const;

private:
    frmEntry& form_;
};

}  // namespace drev::entry::form
