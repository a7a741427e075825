#pragma once
// The schematic of a case's membrane system on the entry form's "Configuration" tab, as
// plain data, in three steps:
//   DiagramData  what it shows: passes, stages, pumps, valves, dosing, degasifier,
//                recirculation, the side stream between passes, permeate blending and the
//                flows, as the form read them from the current case;
//   GridLayout   where: the rows and columns of a grid. Each pass is a horizontal band;
//                its stages form a staircase from the feed line up to the right, each stage
//                3 columns wide and 3 rows higher than the one before;
//   Drawing      how: the flow lines and the places of the symbols and labels, in twips
//                of the picture (1/1440 inch; 15 twips to a pixel on the usual screen).
// The form applies a Drawing to its controls; the widget only scales and paints it.
//
// Colours of the lines and labels: concentrate dark red (pass 1) and dark green (pass 2),
// permeate blue (the permeate of pass 1 purple when it feeds a second pass), feed black,
// dosing cyan, blending navy.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "drev/rules/form/form_state.h"

namespace drev::rules::diagram {

// The schematic shows at most 2 passes of at most 5 stages: ten stage positions.
inline constexpr int MaxDiagramPasses = 2;
inline constexpr int MaxDiagramStages = 5;
inline constexpr int DiagramPositions = MaxDiagramPasses * MaxDiagramStages;

// Position index of stage s of pass p (1–5 pass 1, 6–10 pass 2), and back.
constexpr int positionIndex(int pass, int stage) { return (pass - 1) * MaxDiagramStages + stage; }
constexpr int passOfPosition(int position) { return (position - 1) / MaxDiagramStages + 1; }
constexpr int stageOfPosition(int position) { return position - (passOfPosition(position) - 1) * MaxDiagramStages; }

// A pump pressure at or below this shows no pump, and a permeate flow not set by one.
inline constexpr double PumpPressureFloor = 1e-8;

// What the schematic shows; arrays by pass [1..2] and stage [1..5], index 0 unused. Flows
// and pressures in the project's display units, as the data model holds them.
struct DiagramData {
    std::int16_t DiagPassCount = 0;
    std::array<std::int16_t, 3> DiagStageCount{};
    std::array<std::string, 3> DiagDoseName{};              // dosing chemical of the pass, or "None"
    std::array<std::int16_t, 3> DiagDegas{};                // degasifier option (0: none); pass 1 has none
    std::array<std::array<double, 6>, 3> DiagPumpPressure{};  // stage 1: the feed pump; later stages: the booster
    std::array<std::array<double, 6>, 3> DiagBackPressure{};  // permeate back pressure of the stage
    std::array<double, 3> DiagPassFeedFlow{};
    std::array<double, 3> DiagPassPermFlow{};
    std::array<double, 3> DiagConcFlow{};                   // feed − permeate, when the tool tips need it
    std::array<double, 3> DiagRecycleFlow{};                // stage recirculation of the pass
    double DiagSideStream = 0;                              // pass-2 concentrate returned to the pass-1 feed
    bool DiagPartialSideStream = false;                     // only part of that concentrate returns
    bool DiagBlendOn = false;                               // feed blended into the permeate
    double DiagBlendFlow = 0;
    std::int16_t DiagPass = 0;                              // the selected pass and stage (red module)
    std::int16_t DiagStage = 0;
};

// Rows and columns of the grid (whole numbers; columns grow to the right, rows downwards).
// Per pass: BandEnd is the row of its permeate line, BandEnd − 3 of its feed line,
// BandStart + 1 of its concentrate line. A value that no rule sets keeps what it held.
struct GridLayout {
    std::array<int, 3> BandStart{};
    std::array<int, 3> BandEnd{};
    int SideStreamCol = 0;    // side-stream return line (pass 1)
    int Pass2FeedCol = 0;     // where pass 2's feed line starts
    std::array<int, 3> RecycleCol{};
    std::array<int, 3> DoseCol{};
    std::array<int, 3> DegasCol{};
    std::array<int, 3> StageCol{};     // left edge of the pass's first stage
    std::array<int, 3> PassEndCol{};   // right end of the pass's drawing
    std::array<int, 3> SideEndCol{};   // right end of the pass with a side stream
    int MaxCol = 0;
    int MaxRow = 0;
    int MaxPassEnd = 0;
};

// Whether the schematic can show the system: at most 2 passes, none of 6 or more stages.
bool IsDrawable(const DiagramData& data);

// Lays the passes 1 … DiagPassCount out on the grid.
void LayoutDiagram(const DiagramData& data, GridLayout& layout);

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb ConcentrateColourPass1{128, 0, 0};
inline constexpr Rgb ConcentrateColourPass2{0, 64, 0};
inline constexpr Rgb PermeateColour{0, 0, 255};
inline constexpr Rgb PermeateToPass2Colour{192, 0, 192};
inline constexpr Rgb FeedColour{0, 0, 0};
inline constexpr Rgb DosingColour{0, 255, 255};
inline constexpr Rgb BlendColour{0, 0, 128};
inline constexpr Rgb DegasifierColour{255, 102, 0};

// A straight line of the picture, in twips.
struct Line {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Rgb colour;
    bool operator==(const Line&) const = default;
};

// A stage module shows a yellow box, or a red one for the selected stage.
enum class ModulePicture { Yellow, Red };

// Where a symbol or label stands on the picture (twips) and how it looks.
struct Placement {
    long Left = 0, Top = 0, Width = 0, Height = 0;
    ModulePicture picture = ModulePicture::Yellow;   // stage modules
    std::optional<std::string> caption;             // labels whose caption the drawing sets
    Rgb foreColour;                                  // labels
    std::string fontName;                            // labels: "Small fonts" below 8 points
    int fontSize = 0;                                // labels, points
    bool contains(double x, double y) const { return x >= Left && x < Left + Width && y >= Top && y < Top + Height; }
};

// One control that the drawing places; `visible` false only for the blend label when
// blending is off. Controls the drawing does not name keep their visibility.
struct PlacedControl {
    form::ControlId id;
    Placement place;
    bool visible = true;
};

struct Drawing {
    long ColWidth = 0;     // one grid column, twips
    long RowHeight = 0;    // one grid row, twips
    int DiagFontSize = 0;  // label font, points
    std::vector<Line> lines;              // in drawing order, later over earlier
    std::vector<PlacedControl> controls;  // in placing order
};

// The drawing of the laid-out schematic on a picture of the given size (twips): the grid
// has MaxCol + 1 columns and MaxRow + 2 rows.
Drawing DrawFlowDiagram(const DiagramData& data, const GridLayout& layout, long pictureWidth, long pictureHeight);

}  // namespace drev::rules::diagram
