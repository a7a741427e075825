/*
 * Builds the schematic of a water system and turns clicks on it into selections in the
 * Configuration tab. RefreshDiagram copies the figures of the current case into data_, works out a
 * grid in layout_, and then draws: the lines go to lines_, the control positions to placements_
 * and the captions and visibility to the form state. A change of selected stage or picture size
 * redraws from the stored data_ and layout_ without loading again, so both must be filled first.
 * Clicks go the other way: a control's index gives a pass and stage, which are chosen in the pick
 * lists.
 */
#include "drev/rules/diagram/flow_diagram.h"

#include <algorithm>
#include <string>
#include <vector>

#include "drev/base/checked.h"
#include "drev/base/number_text.h"
#include "drev/rules/diagram/diagram_controls.h"
#include "drev/runtime/network_parts.h"
#include "drev/storage/formatting.h"

namespace drev::rules::form {

using namespace diagram;

namespace {

using storage::FormatByMagnitude;

constexpr const char* FlowDeterminedByPump = "Flow determined by feed pump";

// The number as the tool tips write counts and pH values: a blank before a number that is
// not negative, a minus sign before one that is, no leading zero (" 12", " .5", "-.5").
std::string signedText(double value) {
    std::string text = WriteNumber(value);
    // Position 0 holds the blank or minus sign, so a leading zero sits at position 1: " 0.5"
    // becomes " .5". A plain " 0" is too short to match and keeps its digit.
    if (text.size() > 2 && text[1] == '0' && text[2] == '.') text.erase(1, 1);
    return text;
}

std::string flowIs(double flow, const std::string& unit) { return "Flow is " + FormatByMagnitude(flow) + " " + unit; }

// The controls of the schematic whose visibility the drawing decides.
const char* const StageArrays[] = {"ShapePump", "ImagePump", "ImageBackPres", "ImageModule"};
// These arrays run over passes, the ones above over diagram positions (one per pass and stage), so
// each group needs its own loop bound.
const char* const PassArrays[] = {"ImageDegas", "LabelDose", "LabelPerm", "LabelConc"};

// The controls a click on the picture can select, the topmost first: pump click areas,
// labels, valves, modules, degasifiers.
const std::vector<ControlId>& clickableControls() {
    // Built once, on the first call. The order is the hit order: controlAt takes the first match,
    // so moving a name changes which of two overlapping controls gets the click. ShapePump is left
    // out because it is drawn at the same place as ImagePump.
    static const std::vector<ControlId> controls = [] {
        std::vector<ControlId> ids;
        for (int i = 1; i <= DiagramPositions; ++i) ids.push_back({"ImagePump", i});
        for (const char* name : {"LabelFeed", "LabelBlend"}) ids.push_back({name, -1});
        for (const char* name : {"LabelPerm", "LabelConc", "LabelDose"})
            for (int p = 1; p <= MaxDiagramPasses; ++p) ids.push_back({name, p});
        for (const char* name : {"ImageBackPres", "ImageModule"})
            for (int i = 1; i <= DiagramPositions; ++i) ids.push_back({name, i});
        for (int p = 1; p <= MaxDiagramPasses; ++p) ids.push_back({"ImageDegas", p});
        return ids;
    }();
    return controls;
}

}  // namespace

void FlowDiagram::declare() {
    FormState& s = form_.state;
    s.declare("FrameDrawing", ControlKind::Frame, "System Configuration");
    s.declare("Picture1", ControlKind::Image);
    for (const char* name : StageArrays) s.declareArray(name, ControlKind::Image, 1, DiagramPositions);
    s.declareArray("ImageDegas", ControlKind::Image, 1, MaxDiagramPasses);
    for (const char* name : {"LabelDose", "LabelPerm", "LabelConc"})
        s.declareArray(name, ControlKind::Label, 1, MaxDiagramPasses);
    s.declare("LabelFeed", ControlKind::Label, "Feed");
    s.declare("LabelBlend", ControlKind::Label, "Blend");
    s.at(flow_diagram::Pass1PermeateLabel).text = s.at(flow_diagram::Pass2PermeateLabel).text = "Permeate";
    s.at(flow_diagram::Pass1ConcentrateLabel).text = "Conc.";
    // The drawing sets no caption for pass 2's concentrate label, so this text stays. The same
    // goes for "Feed" and "Blend" above.
    s.at(flow_diagram::Pass2ConcentrateLabel).text = "Conc.#2";
    for (int p = 1; p <= MaxDiagramPasses; ++p) s.at("ImageDegas", p).toolTip = "Degasifier reduces CO2 levels in water";
    // None of the diagram's symbols and labels shows before the first drawing (the other
    // parts' labels are theirs).
    for (int i = 1; i <= DiagramPositions; ++i)
        for (const char* name : StageArrays) s.at(name, i).visible = false;
    for (int p = 1; p <= MaxDiagramPasses; ++p)
        for (const char* name : PassArrays) s.at(name, p).visible = false;
    s.at("LabelFeed").visible = false;
    s.at("LabelBlend").visible = false;

    // The handlers capture this, so the object must stay alive and at the same address for as long
    // as the form can call them.
    form_.onClick("ImageModule", [this](int i) { ImageModule_Click(i); });
    form_.onClick("ImagePump", [this](int i) { ImagePump_Click(i); });
    form_.onClick("ImageBackPres", [this](int i) { ImageBackPres_Click(i); });
    form_.onClick("ImageDegas", [this](int i) { ImageDegas_Click(i); });
    form_.onClick("LabelPerm", [this](int i) { LabelPerm_Click(i); });
    form_.onClick("LabelConc", [this](int i) { LabelConc_Click(i); });
    form_.onClick("LabelFeed", [this](int) { LabelFeed_Click(); });
}

// ------------------------------------------------------------------ refresh

void FlowDiagram::RefreshDiagram() {
    LoadDiagramData();
    if (IsDrawable(data_)) {
        LayoutDiagram();
        // Drawing shows the controls it places but does not hide the others. Without this step,
        // going from three stages to two would leave the third module on the picture.
        MakeDrawingInvisible();
        DrawFlowDiagram();
    } else {
        clearPicture();
        MakeDrawingInvisible();
    }
}

void FlowDiagram::LoadDiagramData() {
    data_.DiagStage = currentStageIndex();
    data_.DiagPass = currentPassIndex();
    // With no pass or stage chosen, the other fields keep the values of the last load. Drawing
    // then marks no module as selected, because passes and stages count from 1.
    if (data_.DiagStage <= 0 || data_.DiagPass <= 0) return;

    auto currentCase = form_.currentCase();
    auto system = currentCase->System();
    auto passes = system->Passes();
    data_.DiagBlendOn = system->BlendPermeate();
    data_.DiagBlendFlow = system->BlendPermeateFlow()->Value();
    data_.DiagPassCount = static_cast<std::int16_t>(passes->Count());
    // The recycles as the flow network makes them (drev/runtime/network_parts.h): the
    // stage recycle of each pass, and the pass recycle of pass 2's concentrate.
    data_.DiagRecycleFlow[1] = runtime::StageRecycleFlow(*passes->Item(1));
    if (data_.DiagPassCount > 1) {
        data_.DiagRecycleFlow[2] = runtime::StageRecycleFlow(*passes->Item(2));
        data_.DiagSideStream = runtime::PassRecycleOn(*system) ? runtime::PassRecycleFlow(*system) : 0.0;
    } else {
        data_.DiagSideStream = 0;
    }

    // The cap keeps the loops inside the per-pass arrays. DiagPassCount itself keeps the true
    // count, which IsDrawable needs to refuse a system with too many passes.
    const int shown = std::min<int>(data_.DiagPassCount, MaxDiagramPasses);
    for (int p = 1; p <= shown; ++p) {
        auto pass = passes->Item(p);
        auto stages = pass->Stages();
        data_.DiagStageCount[p] = static_cast<std::int16_t>(stages->Count());
        if (data_.DiagStageCount[p] > MaxDiagramStages) continue;   // not drawn; the rest keeps its values

        // "None" is a marker as well as a text: layout and drawing compare with it to leave out
        // the dosing column, arrow and label. An empty chemical name is therefore turned into it
        // below.
        std::string dose = "None";
        if (p == 1 && currentCase->ScalingAcidWater()) dose = currentCase->Dosing_Chem()->RName();
        if (p == 2 && pass->SideFeed()->pH() != 0) dose = pass->SideFeed()->Dosing_Chem()->RName();
        data_.DiagDoseName[p] = dose.empty() ? "None" : dose;
        data_.DiagDegas[p] = p == 2 ? pass->SideFeed()->DegasOption() : std::int16_t{0};

        for (int s = 1; s <= data_.DiagStageCount[p]; ++s) {
            auto stage = stages->Item(s);
            data_.DiagBackPressure[p][s] = stage->BackPressure()->Value();
            // Stage 1 takes the pressure of the stage's feed stream, later stages that of their
            // booster pump. The drawing shows a pump where this value is above PumpPressureFloor.
            data_.DiagPumpPressure[p][s] =
                s == 1 ? stage->feed_stream()->Pressure()->Value() : stage->BoosterPump()->Pressure()->Value();
        }
        data_.DiagPassFeedFlow[p] = pass->feed_stream()->Flow()->Value();
        data_.DiagPassPermFlow[p] = pass->permeate_stream()->Flow()->Value();
    }

    if (data_.DiagPassCount > 1) {
        const double concentrate2 = chk::finite(data_.DiagPassFeedFlow[2] - data_.DiagPassPermFlow[2], "pass 2 concentrate flow");
        // True when some, but not all, of pass 2's concentrate returns. With a feed of 100 and a
        // permeate of 60 the concentrate is 40: a return of 15 is partial and gets an extra outlet
        // arrow, a return of 40 is not.
        data_.DiagPartialSideStream = 0 < data_.DiagSideStream && data_.DiagSideStream < concentrate2;
    } else {
        data_.DiagPartialSideStream = false;
    }

    setToolTips(*currentCase, *system);
}

void FlowDiagram::setToolTips(model::cDREVProjItem& currentCase, model::cDREVSys& system) {
    FormState& st = form_.state;
    const std::string flowUnit = flowUnitCaption();
    const std::string pressureUnit = pressureUnitCaption();
    const int shown = std::min<int>(data_.DiagPassCount, MaxDiagramPasses);
    auto& pump = data_.DiagPumpPressure;
    // Also stores the result in DiagConcFlow, so that field changes only in the branches below
    // that call this. When pass 1 has a feed pump, neither entry is updated.
    auto concentrate = [this](int p) {
        data_.DiagConcFlow[p] = chk::finite(data_.DiagPassFeedFlow[p] - data_.DiagPassPermFlow[p], "concentrate flow");
        return data_.DiagConcFlow[p];
    };

    st.setToolTip({"LabelBlend", -1}, flowIs(data_.DiagBlendFlow, flowUnit));
    st.setToolTip({"LabelFeed", -1}, flowIs(data_.DiagPassFeedFlow[1], flowUnit));
    for (int p = 1; p <= shown; ++p)
        st.setToolTip({"LabelPerm", p}, pump[p][1] <= PumpPressureFloor ? flowIs(data_.DiagPassPermFlow[p], flowUnit)
                                                                          : FlowDeterminedByPump);

    // Concentrate: stated when no feed pump sets the flows. Pass 1's pump pressure is
    // compared with 0, pass 2's with the pump floor; a side stream makes pass 1's a range.
    if (pump[1][1] <= 0) {
        if (pump[2][1] <= PumpPressureFloor) {
            const double flow2 = concentrate(2);
            const double flow1 = concentrate(1);
            st.setToolTip(flow_diagram::Pass1ConcentrateLabel, flowIs(flow1, flowUnit));
            st.setToolTip(flow_diagram::Pass2ConcentrateLabel, flowIs(flow2, flowUnit));
        } else {
            st.setToolTip(flow_diagram::Pass2ConcentrateLabel, FlowDeterminedByPump);
            const double flow1 = concentrate(1);
            // The range appears only in this branch, where pass 2's pump is above the floor; in
            // the branch above, a side stream makes no difference to the text. With a pass 1 feed
            // of 100 and permeate of 75, the range runs from 25 to 100.
            if (data_.DiagSideStream <= 0)
                st.setToolTip(flow_diagram::Pass1ConcentrateLabel, flowIs(flow1, flowUnit));
            else
                st.setToolTip(flow_diagram::Pass1ConcentrateLabel, "Flow between " + FormatByMagnitude(flow1) + " and " +
                                                    FormatByMagnitude(data_.DiagPassFeedFlow[1]) + " " + flowUnit);
        }
    } else {
        st.setToolTip(flow_diagram::Pass1ConcentrateLabel, FlowDeterminedByPump);
        st.setToolTip(flow_diagram::Pass2ConcentrateLabel, FlowDeterminedByPump);
    }

    auto passes = system.Passes();
    if (data_.DiagPassCount >= 1)
        st.setToolTip(flow_diagram::Pass1DosingLabel, "Adjusts to pH " + signedText(currentCase.Fed_Adjusted()->pH()));
    if (data_.DiagPassCount >= 2)
        st.setToolTip(flow_diagram::Pass2DosingLabel, "Adjusts to pH " + signedText(passes->Item(2)->SideFeed()->pH()));

    for (int p = 1; p <= shown; ++p) {
        if (data_.DiagStageCount[p] > MaxDiagramStages) continue;
        auto stages = passes->Item(p)->Stages();
        for (int s = 1; s <= data_.DiagStageCount[p]; ++s) {
            // One index stands for pass and stage together. A click hands the same index back, and
            // SelectDiagramStage splits it again.
            const int i = positionIndex(p, s);
            auto stage = stages->Item(s);
            const int vessels = stage->Num_PVs();
            // Six vessels of seven elements give 42, worded as a total spread over 6 vessels. One
            // vessel of seven takes the single-vessel wording, and a total of exactly one is
            // tested first because it would also match that case.
            const int elements = vessels * stage->PressureVessels()->PV()->Num_Elements();
            std::string module;
            if (elements == 1)
                module = "Contains a single element";
            else if (vessels == 1)
                module = "Contains " + signedText(elements) + " elements" + " in a single vessel";
            else
                module = "Contains " + signedText(elements) + " elements" + " total, distributed between " +
                         signedText(vessels) + " parellel vessels.";
            st.setToolTip({"ImageModule", i}, module);
            st.setToolTip({"ImageBackPres", i},
                          "Permeate pressure of " + FormatByMagnitude(data_.DiagBackPressure[p][s]) + " " +
                              pressureUnit);
            st.setToolTip({"ImagePump", i}, (p == 1 && s == 1 ? "Raises pressure to " : "Boosts pressure by ") +
                                                FormatByMagnitude(pump[p][s]) + " " + pressureUnit);
        }
    }
}

// Needs loaded data. Example: one pass of two stages without recycle, dosing, degasifier or side
// stream has its band from row 1 to 10 and its stages from column 7, giving MaxRow 10 and MaxCol
// 22. Columns of absent features keep old values; the drawing tests the same conditions before it
// reads them.
void FlowDiagram::LayoutDiagram() { diagram::LayoutDiagram(data_, layout_); }

void FlowDiagram::MakeDrawingInvisible() {
    FormState& st = form_.state;
    for (int i = 1; i <= DiagramPositions; ++i)
        for (const char* name : StageArrays) st.setVisible({name, i}, false);
    for (int p = 1; p <= MaxDiagramPasses; ++p)
        for (const char* name : PassArrays) st.setVisible({name, p}, false);
    st.setVisible({"LabelFeed", -1}, false);
    // A refresh that draws notifies twice: here, while lines_ still holds the previous drawing,
    // and again at the end of DrawFlowDiagram.
    pictureChanged();
}

// Moves the highlight without touching the pick lists, unlike SelectDiagramStage, which sets them
// as well.
void FlowDiagram::ShowSelectedStage(std::int16_t pass, std::int16_t stage) {
    data_.DiagPass = pass;
    data_.DiagStage = stage;
    DrawFlowDiagram();
}

void FlowDiagram::DrawFlowDiagram() {
    // Scales the grid to the picture. With MaxCol 22 and MaxRow 10, a picture of 2300 by 1200 is
    // divided by 23 and 12, so columns and rows are 100 wide and high and the font size is 9.
    Drawing drawing = diagram::DrawFlowDiagram(data_, layout_, pictureWidth_, pictureHeight_);
    lines_ = std::move(drawing.lines);
    colWidth_ = drawing.ColWidth;
    rowHeight_ = drawing.RowHeight;
    drawn_ = true;
    FormState& st = form_.state;
    for (const PlacedControl& placed : drawing.controls) {
        placements_[placed.id] = placed.place;
        // A placement without a caption leaves the control's present text alone.
        if (placed.place.caption) st.setCaption(placed.id, *placed.place.caption);
        st.setVisible(placed.id, placed.visible);
    }
    // Rebuilt after all placements are stored, so that hits are tested against the new positions.
    // Controls that have never been placed are skipped.
    clickOrder_.clear();
    for (const ControlId& id : clickableControls())
        if (const Placement* p = placement(id)) clickOrder_.emplace_back(id, *p);
    pictureChanged();
}

void FlowDiagram::SelectDiagramStage(std::int16_t i) {
    const int pass = passOfPosition(i);
    const int stage = stageOfPosition(i);
    if (data_.DiagPass != pass) {
        // The pass goes first, because selectStage looks up the stage's name in whatever entries
        // the stage list holds at that moment.
        selectPass(pass);
        selectStage(stage);
        data_.DiagPass = static_cast<std::int16_t>(pass);
    } else if (stage == data_.DiagStage) {
        // The module is already highlighted, so neither the lists nor the drawing need work.
        return;
    } else {
        selectStage(stage);
    }
    data_.DiagStage = static_cast<std::int16_t>(stage);
    DrawFlowDiagram();
}

// ------------------------------------------------------------------ clicks

void FlowDiagram::ImageModule_Click(int i) { SelectDiagramStage(static_cast<std::int16_t>(i)); }

void FlowDiagram::ImagePump_Click(int i) {
    SelectDiagramStage(static_cast<std::int16_t>(i));
    // Runs even when the stage was already selected, since the early return leaves only
    // SelectDiagramStage. The cursor moves last, after the list selection has been made.
    focusConfigBox(6);
}

void FlowDiagram::ImageBackPres_Click(int i) {
    SelectDiagramStage(static_cast<std::int16_t>(i));
    focusConfigBox(9);
}

// Only pass 2 has a degasifier.
void FlowDiagram::ImageDegas_Click(int) {
    selectPass(2);
    focusConfigBox(27);
}

void FlowDiagram::LabelPerm_Click(int i) {
    // Sets the pass list only; data_ and the highlighted module are not changed here. If the pass
    // is already chosen, setListText returns early and the click just moves the cursor.
    selectPass(i);
    focusConfigBox(1);
}

void FlowDiagram::LabelConc_Click(int i) {
    selectPass(i);
    focusConfigBox(3);
}

void FlowDiagram::LabelFeed_Click() {
    selectPass(1);
    focusConfigBox(2);
}

// ------------------------------------------------------------------ the picture

void FlowDiagram::setPictureSize(long width, long height) {
    if (width == pictureWidth_ && height == pictureHeight_) return;
    pictureWidth_ = width;
    pictureHeight_ = height;
    // The grid does not depend on the picture size, so layout_ stays valid and only the scaling is
    // redone. Before the first drawing, or after clearPicture, the size is just remembered.
    if (drawn_) DrawFlowDiagram();
}

const Placement* FlowDiagram::placement(const ControlId& id) const {
    auto found = placements_.find(id);
    // Entries are not removed when a control is hidden, so a non-null result does not mean that
    // the control is showing.
    return found == placements_.end() ? nullptr : &found->second;
}

std::optional<ControlId> FlowDiagram::controlAt(double x, double y) const {
    const FormState& st = form_.state;
    // The visibility test is needed because clickOrder_ keeps its entries when the drawing is
    // hidden or cleared.
    for (const auto& [id, place] : clickOrder_)
        if (place.contains(x, y) && st.at(id).visible) return id;
    return std::nullopt;
}

void FlowDiagram::clearPicture() {
    lines_.clear();
    // Keeps a later resize from drawing a system that IsDrawable has refused.
    drawn_ = false;
    pictureChanged();
}

void FlowDiagram::pictureChanged() {
    // The callback is optional; with none set, changes pass without notice.
    if (pictureChanged_) pictureChanged_();
}

}  // namespace drev::rules::form
