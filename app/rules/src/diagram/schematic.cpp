#include "drev/rules/diagram/schematic.h"

#include <algorithm>

#include "drev/base/number_text.h"
#include "drev/rules/diagram/diagram_controls.h"

namespace drev::rules::diagram {

using form::ControlId;

namespace {

constexpr int LabelGap = 25;              // twips between a label and the line it names
constexpr int SmallFontLimit = 8;         // points: below it the labels take the small font
constexpr const char* SmallFont = "Small fonts";
constexpr const char* LabelFont = "Times New Roman";

int passesShown(const DiagramData& data) { return std::min<int>(data.DiagPassCount, MaxDiagramPasses); }

// Nearest whole number, halves to the even one.
long rounded(double value) { return ToInteger32(value); }

class DrawingBuilder {
public:
    DrawingBuilder(Drawing& drawing) : d_(drawing) {}

    // A line between two grid points.
    void line(double c1, double r1, double c2, double r2, Rgb colour) {
        d_.lines.push_back({c1 * d_.ColWidth, r1 * d_.RowHeight, c2 * d_.ColWidth, r2 * d_.RowHeight, colour});
    }
    // Arrowheads: two short strokes ending at the tip (c, r). Their start points are
    // rounded to whole twips, except where `roundStart` is false (the blend arrow), which
    // keeps them in single precision.
    void arrowDown(double c, double r, Rgb colour) {
        stroke(c - 0.2, r - 0.5, c, r, colour, true);
        stroke(c + 0.2, r - 0.5, c, r, colour, true);
    }
    void arrowRight(double c, double r, Rgb colour, bool roundStart = true) {
        stroke(c - 0.5, r - 0.2, c, r, colour, roundStart);
        stroke(c - 0.5, r + 0.2, c, r, colour, roundStart);
    }

    Placement& place(const ControlId& id, long left, long top, long width, long height, bool visible = true) {
        Placement p;
        p.Left = left;
        p.Top = top;
        p.Width = width;
        p.Height = height;
        d_.controls.push_back({id, p, visible});
        return d_.controls.back().place;
    }
    // The label font and colour.
    void labelLook(Placement& p, Rgb colour) const {
        p.fontName = d_.DiagFontSize < SmallFontLimit ? SmallFont : LabelFont;
        p.fontSize = d_.DiagFontSize;
        p.foreColour = colour;
    }
    // The last placement of a control.
    Placement* find(const ControlId& id) {
        for (auto it = d_.controls.rbegin(); it != d_.controls.rend(); ++it)
            if (it->id == id) return &it->place;
        return nullptr;
    }

private:
    void stroke(double c, double r, double tipC, double tipR, Rgb colour, bool roundStart) {
        double x = c * d_.ColWidth;
        double y = r * d_.RowHeight;
        if (roundStart) {
            x = static_cast<double>(rounded(x));
            y = static_cast<double>(rounded(y));
        } else {
            // Rounded to single precision out of line: GCC 12 at -O2 folds a cast to float
            // and back into nothing here, and the optimised drawing differed.
            x = static_cast<double>(ToSingle(x));
            y = static_cast<double>(ToSingle(y));
        }
        d_.lines.push_back({x, y, tipC * d_.ColWidth, tipR * d_.RowHeight, colour});
    }

    Drawing& d_;
};

}  // namespace

bool IsDrawable(const DiagramData& data) {
    if (data.DiagPassCount > MaxDiagramPasses) return false;
    for (int p = 1; p <= data.DiagPassCount; ++p)
        if (data.DiagStageCount[p] > MaxDiagramStages) return false;
    return true;
}

void LayoutDiagram(const DiagramData& data, GridLayout& layout) {
    const int passes = passesShown(data);
    for (int p = 1; p <= passes; ++p) {
        const int stages = data.DiagStageCount[p];
        // Band height in steps of 3 rows: room for the staircase of stages, and for the
        // recirculation line above a pass of one or two stages.
        int rows = 2;
        if (data.DiagRecycleFlow[p] > 0) rows = 3;
        if (stages > 2) rows = stages;
        layout.BandStart[1] = 1;
        if (p == 2) layout.BandStart[2] = layout.BandEnd[1] + 1;
        layout.BandEnd[p] = layout.BandStart[p] + 3 * rows + 3;

        int c = p == 1 ? 5 : 2;
        if (p == 1 && data.DiagSideStream > 0) layout.SideStreamCol = c++;
        if (p == 2 && data.DiagPassCount >= 2) layout.Pass2FeedCol = c++;
        if (data.DiagRecycleFlow[p] > 0) layout.RecycleCol[p] = c++;
        if (data.DiagDoseName[p] != "None") {
            layout.DoseCol[p] = c;
            c += 4;
            if (data.DiagDegas[p] != 0) layout.DegasCol[p] = layout.DoseCol[p] + 1;
        } else if (data.DiagDegas[p] != 0) {
            layout.DegasCol[p] = c;
            c += 3;
        } else {
            c += 2;
        }
        layout.StageCol[p] = c;
        c += 3 * stages + 1;
        layout.PassEndCol[p] = c + 8;
        if (data.DiagSideStream > 0) layout.SideEndCol[p] = c + 9;
    }
    if (passes == 1) {
        layout.MaxRow = layout.BandEnd[1];
        layout.MaxCol = layout.MaxPassEnd = layout.PassEndCol[1];
    } else if (passes == 2) {
        layout.MaxRow = layout.BandEnd[2];
        layout.MaxPassEnd = std::max(layout.PassEndCol[1], layout.PassEndCol[2]);
        layout.MaxCol =
            data.DiagSideStream > 0 ? std::max(layout.SideEndCol[1], layout.SideEndCol[2]) : layout.MaxPassEnd;
    }
}

Drawing DrawFlowDiagram(const DiagramData& data, const GridLayout& g, long pictureWidth, long pictureHeight) {
    Drawing d;
    d.ColWidth = rounded(static_cast<double>(pictureWidth) / (g.MaxCol + 1));
    d.RowHeight = rounded(static_cast<double>(pictureHeight) / (g.MaxRow + 2));
    d.DiagFontSize = static_cast<int>(rounded(static_cast<double>(std::min(d.ColWidth, d.RowHeight)) / 100.0 * 9.0));
    const long CW = d.ColWidth;
    const long RH = d.RowHeight;

    const int passes = passesShown(data);
    const bool twoPasses = passes == 2;
    const std::array<Rgb, 3> concColour{Rgb{}, ConcentrateColourPass1, ConcentrateColourPass2};
    const std::array<Rgb, 3> permColour{Rgb{}, twoPasses ? PermeateToPass2Colour : PermeateColour, PermeateColour};
    const std::array<Rgb, 3> feedColour{Rgb{}, FeedColour, permColour[1]};

    DrawingBuilder b(d);
    for (int p = 1; p <= passes; ++p) {
        const int n = data.DiagStageCount[p];
        const int E = g.BandEnd[p];
        const int S = g.BandStart[p];
        const int K = g.StageCol[p];
        const int lastCentre = K + 3 * n - 1;

        // Side stream: pass 2's concentrate back up the right edge, along the top and down
        // into pass 1's feed; with a partial return, the rest leaves to the right.
        if (p == 1 && twoPasses && data.DiagSideStream > 0) {
            const Rgb colour = concColour[2];
            const int col = g.SideStreamCol;
            const int concRow2 = g.BandStart[2] + 1;
            b.line(col, E - 3, col, 1, colour);
            b.arrowDown(col, E - 3, colour);
            b.line(col, 1, g.MaxCol, 1, colour);
            b.line(g.MaxCol, 1, g.MaxCol, concRow2, colour);
            b.line(g.StageCol[2] + 3 * data.DiagStageCount[2] - 1, concRow2, g.MaxCol, concRow2, colour);
            if (data.DiagPartialSideStream) {
                b.line(g.MaxCol - 3, concRow2, g.MaxCol - 3, concRow2 + 2, colour);
                b.line(g.MaxCol - 3, concRow2 + 2, g.MaxCol, concRow2 + 2, colour);
                b.arrowRight(g.MaxCol, concRow2 + 2, colour);
            }
        }

        // Recirculation: from the last stage's concentrate back into the pass feed.
        if (data.DiagRecycleFlow[p] > 0) {
            const int col = g.RecycleCol[p];
            b.line(col, E - 3, col, S + 1, concColour[p]);
            b.arrowDown(col, E - 3, concColour[p]);
            b.line(col, S + 1, lastCentre, S + 1, concColour[p]);
        }

        // Dosing: the chemical's name above an arrow into the feed line.
        if (data.DiagDoseName[p] != "None") {
            const int col = g.DoseCol[p];
            Placement& label = b.place({"LabelDose", p}, col * CW, (E - 8) * RH, 6 * CW, 2 * RH);
            label.caption = data.DiagDoseName[p];
            b.labelLook(label, DosingColour);
            b.line(col, E - 3, col, E - 6, DosingColour);
            b.arrowDown(col, E - 3, DosingColour);
        }

        if (data.DiagDegas[p] != 0) b.place({"ImageDegas", p}, g.DegasCol[p] * CW, (E - 4) * RH, CW, 2 * RH);

        // Feed line up to the first stage.
        b.line(p == 1 ? 0 : g.Pass2FeedCol, E - 3, K, E - 3, feedColour[p]);

        // Concentrate of the last stage: up to the concentrate line and out to the right
        // (pass 2's goes on into the side-stream return when there is one).
        b.line(lastCentre, E - 3 * n - 1, lastCentre, E - 3 * n - 2, concColour[p]);
        b.line(lastCentre, E - 3 * n - 2, lastCentre, S + 1, concColour[p]);
        b.line(lastCentre, S + 1, g.MaxPassEnd, S + 1, concColour[p]);
        if (p == 1 || data.DiagSideStream == 0) b.arrowRight(g.MaxPassEnd, S + 1, concColour[p]);

        // Blending: feed taken past the last pass into its permeate.
        if (data.DiagBlendOn) {
            const int col = twoPasses ? g.Pass2FeedCol : 1;
            const int fromRow = (twoPasses ? g.BandEnd[2] : g.BandEnd[1]) - 3;
            const int toCol = (twoPasses ? g.StageCol[2] : g.StageCol[1]) + 2;
            b.line(col, fromRow, col, g.MaxRow, BlendColour);
            b.line(col, g.MaxRow, toCol, g.MaxRow, BlendColour);
            b.arrowRight(toCol, g.MaxRow, BlendColour, false);
        }

        for (int s = 1; s <= n; ++s) {
            const int i = positionIndex(p, s);
            const int centre = K + 3 * s - 1;
            // Permeate down to the permeate line and along it.
            b.line(centre, E - 3 * s + 1, centre, E, permColour[p]);
            b.line(K + 2, E, centre, E, permColour[p]);
            // Pass 1's permeate becomes pass 2's feed.
            if (p == 1 && twoPasses) {
                const int feed2Row = g.BandEnd[2] - 3;
                b.line(g.Pass2FeedCol, g.BandEnd[1], K + 2, g.BandEnd[1], permColour[1]);
                b.line(g.Pass2FeedCol, g.BandEnd[1], g.Pass2FeedCol, feed2Row, permColour[1]);
                b.arrowDown(g.Pass2FeedCol, feed2Row, permColour[1]);
            }
            // Permeate outlet.
            const int outletCol = p == 1 ? g.MaxPassEnd : g.MaxCol;
            b.line(centre, E, outletCol, E, permColour[p]);
            b.arrowRight(outletCol, E, permColour[p]);

            Placement& module = b.place({"ImageModule", i}, (K + 3 * s - 3) * CW, (E - 3 * s - 1) * RH, 4 * CW, 2 * RH);
            module.picture = p == data.DiagPass && s == data.DiagStage ? ModulePicture::Red : ModulePicture::Yellow;

            if (data.DiagBackPressure[p][s] > 0)
                b.place({"ImageBackPres", i}, rounded((K + 3 * s - 1.5) * CW), rounded((E - 1.5) * RH), CW, RH);

            // Concentrate of the stage before, up into this stage.
            if (s >= 2) {
                b.line(K + 3 * s - 4, E - 3 * s + 2, K + 3 * s - 4, E - 3 * s, concColour[p]);
                b.line(K + 3 * s - 4, E - 3 * s, K + 3 * s - 3, E - 3 * s, concColour[p]);
            }

            // Pump on the feed line ahead of stage 1, or on the rising concentrate ahead of stage s.
            if (data.DiagPumpPressure[p][s] > PumpPressureFloor) {
                const long left = rounded((K + 3 * s - 4.5) * CW);
                const long top = s == 1 ? rounded((E - 3.5) * RH) : rounded((E - 3 * s + 0.5) * RH);
                b.place({"ShapePump", i}, left, top, CW, RH);
                b.place({"ImagePump", i}, left, top, CW, RH);
            }
        }

        // Permeate label.
        {
            long height, left;
            std::string caption;
            if (p == 1 && twoPasses) {
                height = rounded(6.5 * RH);
                caption = "Perm #1 becomes Feed #2";
                left = (K + 3 * n + 2) * CW;
            } else {
                height = 2 * RH;
                caption = "Permeate";
                left = p == 1 ? (K + 3 * n + 1) * CW : rounded((K + 3 * n + 1.5) * CW);
            }
            Placement& label = b.place({"LabelPerm", p}, left, rounded((E - 0.5) * RH - height), 7 * CW, height);
            label.caption = caption;
            // A two-pass system whose first pass has fewer than 3 stages: the tall label of
            // pass 1 moves down half a column after each pass.
            if (twoPasses && data.DiagStageCount[1] < 3) {
                if (Placement* first = b.find(form::flow_diagram::Pass1PermeateLabel)) first->Top = rounded(first->Top + 0.5 * CW);
            }
            b.labelLook(*b.find({"LabelPerm", p}), permColour[p]);
        }

        // Concentrate label, one column clear of the pass's last module (which ends at
        // column K + 3n + 1): rounding the half column to the even one put pass 2's label on
        // the module's end in every other layout.
        {
            const long left = (K + 3 * n + 2) * CW;
            const long width = p == 1 ? rounded(6.5 * CW) : 7 * CW;
            Placement& label = b.place({"LabelConc", p}, left, (S + 1) * RH + LabelGap, width, 2 * RH);
            if (p == 1) label.caption = twoPasses ? "Conc.#1" : "Conc.";
            b.labelLook(label, concColour[p]);
        }
    }

    {
        const long height = 2 * RH;
        Placement& label = b.place({"LabelFeed", -1}, 0, (g.BandEnd[1] - 3) * RH - height - LabelGap, rounded(4.5 * CW), height);
        b.labelLook(label, FeedColour);
    }
    {
        const long height = 2 * RH;
        const long left = twoPasses ? g.Pass2FeedCol * CW : CW;
        Placement& label = b.place({"LabelBlend", -1}, left, g.MaxRow * RH - height - LabelGap, rounded(4.5 * CW), height,
                                   data.DiagBlendOn);
        b.labelLook(label, BlendColour);
    }
    return d;
}

}  // namespace drev::rules::diagram
