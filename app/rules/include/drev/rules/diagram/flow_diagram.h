#pragma once
// The entry form's system flow diagram on the "Configuration" tab: the schematic of the
// current case's membrane system in the picture Picture1 (frame FrameDrawing), its captions
// and tool tips, and its clickable parts, which select the pass and stage behind them and
// put the cursor into the configuration box of the clicked quantity.
//
// Its controls (all drawn on Picture1, twips):
//   ImageModule(1–10)   stage module of position i = (pass − 1) × 5 + stage
//   ShapePump(1–10)     pump circle ahead of the stage; ImagePump(1–10) its click area
//   ImageBackPres(1–10) back-pressure valve on the stage's permeate
//   ImageDegas(1–2)     degasifier of a pass
//   LabelFeed, LabelBlend, LabelPerm(1–2), LabelConc(1–2), LabelDose(1–2)
// The places, pictures, fonts and colours of the controls are kept here (placement());
// their visibility, captions and tool tips in the form state.
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "schematic.h"
#include "drev/rules/form/entry_form.h"

namespace drev::rules::form {

class FlowDiagram {
public:
    explicit FlowDiagram(frmEntry& form) : form_(form) {}
    // Declares the part's controls and grids and routes their events (at form creation).
    void declare();

    // ---- refresh: the system and scaling tabs call these after every change of the system
    // Reloads the diagram data and redraws the schematic, or clears it for a system it
    // cannot show (more than 2 passes, or a pass of 6 or more stages).
    void RefreshDiagram();
    // Reads the current case into the diagram data and sets every tool tip. Does nothing
    // but take the selection when no pass or no stage is selected in the pick lists.
    void LoadDiagramData();
    // Lays the diagram data out on the grid.
    void LayoutDiagram();
    // Hides every symbol and label but LabelBlend.
    void MakeDrawingInvisible();
    // Draws the laid-out schematic on Picture1 (the lines, and the symbols and labels placed
    // and shown).
    void DrawFlowDiagram();
    // Selects the stage at position i on the system tab and shows its module in red.
    void SelectDiagramStage(std::int16_t i);

    const diagram::DiagramData& data() const { return data_; }
    // The pass and stage drawn in red (0 when none is selected).
    std::int16_t SelectedPass() const { return data_.DiagPass; }
    std::int16_t SelectedStage() const { return data_.DiagStage; }
    // Draws the schematic again with another stage in red.
    void ShowSelectedStage(std::int16_t pass, std::int16_t stage);
    // The stage recirculation of pass 1 or 2 that the diagram shows (0 for another pass).
    double RecordedStageRecycleFlow(std::int16_t pass) const {
        return pass >= 1 && pass <= 2 ? data_.DiagRecycleFlow[static_cast<std::size_t>(pass)] : 0.0;
    }
    const diagram::GridLayout& layout() const { return layout_; }

    // ---- the picture
    // Picture1's size in twips; a drawn schematic is drawn again at the new size.
    void setPictureSize(long width, long height);
    long pictureWidth() const { return pictureWidth_; }
    long pictureHeight() const { return pictureHeight_; }
    // The lines on Picture1 (none when it is cleared) and the grid unit of the last drawing.
    const std::vector<diagram::Line>& lines() const { return lines_; }
    long colWidth() const { return colWidth_; }
    long rowHeight() const { return rowHeight_; }
    // Where a control stands and how it looks; nullptr before it was first placed.
    const diagram::Placement* placement(const ControlId& id) const;
    // The visible control at a point of the picture (twips), the one on top; the pump
    // circle is never found (a click on it lands on the pump's click area).
    std::optional<ControlId> controlAt(double x, double y) const;
    // Called whenever the picture changes (drawn, cleared, a symbol shown or hidden).
    void setPictureChanged(std::function<void()> handler) { pictureChanged_ = std::move(handler); }

private:
    void clearPicture();
    void pictureChanged();
    void setToolTips(model::cDREVProjItem& currentCase, model::cDREVSys& system);

    // ---- clicks
    void ImageModule_Click(int i);
    void ImagePump_Click(int i);
    void ImageBackPres_Click(int i);
    void ImageDegas_Click(int i);
    void LabelPerm_Click(int i);
    void LabelConc_Click(int i);
    void LabelFeed_Click();

    // ---- what the diagram uses of the system tab and the unit captions, in one place
    // (flow_diagram_links.cpp)
    // The system tab's GetCurrentPassIndex / GetCurrentStageIndex: the positions of the
    // pass and stage named in the pick lists configuration_tab::PassList and StageList; 0 when none.
    std::int16_t currentPassIndex() const;
    std::int16_t currentStageIndex() const;
    // Sets a pick list's text to one of its entries, which selects it (its click event
    // fires) unless it is selected already.
    void selectPass(int pass);
    void selectStage(int stage);
    // Puts the cursor into the configuration box txtSysCfg(index) when it can take it
    // (the system tab's FocusField: the box and its frames shown and enabled).
    void focusConfigBox(int index);
    // The unit captions beside the flow and pressure fields: lblFlowUnit(0), lblPressureUnit(1).
    std::string flowUnitCaption() const;
    std::string pressureUnitCaption() const;

    frmEntry& form_;
    diagram::DiagramData data_;
    diagram::GridLayout layout_;
    std::vector<diagram::Line> lines_;
    std::map<ControlId, diagram::Placement> placements_;
    // The placed controls that a click can select, in the order the hit test tries them
    // (pump click areas, labels, valves, modules, degasifiers), each with its place:
    // rebuilt with each drawing, so that a hit test compares rectangles only.
    std::vector<std::pair<ControlId, diagram::Placement>> clickOrder_;
    long colWidth_ = 0;
    long rowHeight_ = 0;
    // The picture's size until a view tells its own: 9000 × 4500 twips (600 × 300 pixels).
    long pictureWidth_ = 9000;
    long pictureHeight_ = 4500;
    bool drawn_ = false;
    std::function<void()> pictureChanged_;
};

}  // namespace drev::rules::form
