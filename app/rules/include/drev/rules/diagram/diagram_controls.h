#pragma once
// The controls of the system flow diagram on the entry form's "Configuration" tab by what
// they are: the one place where the diagram's control arrays and indexes meet their names.
// The symbols and labels are drawn on the picture Picture1, not widgets of their own: the
// object names are the names the form state gives them. A stage's controls are numbered by
// its position in the schematic, (pass − 1) × 5 + stage (diagram::positionIndex); a pass's
// labels by the pass. Code and tests name a control from here.
#include "drev/rules/diagram/schematic.h"
#include "drev/rules/form/named_control.h"

namespace drev::rules::form::flow_diagram {

// ---- the stage modules ImageModule: a yellow box, red for the stage selected
inline constexpr NamedControl Pass1Stage1Module{"ImageModule", 1, "ImageModule_1"};
inline constexpr NamedControl Pass1Stage2Module{"ImageModule", 2, "ImageModule_2"};
inline constexpr NamedControl Pass1Stage3Module{"ImageModule", 3, "ImageModule_3"};
inline constexpr NamedControl Pass1Stage4Module{"ImageModule", 4, "ImageModule_4"};
inline constexpr NamedControl Pass1Stage5Module{"ImageModule", 5, "ImageModule_5"};
inline constexpr NamedControl Pass2Stage1Module{"ImageModule", 6, "ImageModule_6"};
inline constexpr NamedControl Pass2Stage2Module{"ImageModule", 7, "ImageModule_7"};
inline constexpr NamedControl Pass2Stage3Module{"ImageModule", 8, "ImageModule_8"};
inline constexpr NamedControl Pass2Stage4Module{"ImageModule", 9, "ImageModule_9"};
inline constexpr NamedControl Pass2Stage5Module{"ImageModule", 10, "ImageModule_10"};

// ---- the pumps ahead of the stages (the feed pump at stage 1, else the booster): the click
// areas ImagePump over the circles ShapePump
inline constexpr NamedControl Pass1Stage1Pump{"ImagePump", 1, "ImagePump_1"};
inline constexpr NamedControl Pass1Stage2Pump{"ImagePump", 2, "ImagePump_2"};
inline constexpr NamedControl Pass1Stage3Pump{"ImagePump", 3, "ImagePump_3"};
inline constexpr NamedControl Pass1Stage4Pump{"ImagePump", 4, "ImagePump_4"};
inline constexpr NamedControl Pass1Stage5Pump{"ImagePump", 5, "ImagePump_5"};
inline constexpr NamedControl Pass2Stage1Pump{"ImagePump", 6, "ImagePump_6"};
inline constexpr NamedControl Pass2Stage2Pump{"ImagePump", 7, "ImagePump_7"};
inline constexpr NamedControl Pass2Stage3Pump{"ImagePump", 8, "ImagePump_8"};
inline constexpr NamedControl Pass2Stage4Pump{"ImagePump", 9, "ImagePump_9"};
inline constexpr NamedControl Pass2Stage5Pump{"ImagePump", 10, "ImagePump_10"};
inline constexpr NamedControl Pass1Stage1PumpCircle{"ShapePump", 1, "ShapePump_1"};
inline constexpr NamedControl Pass1Stage2PumpCircle{"ShapePump", 2, "ShapePump_2"};
inline constexpr NamedControl Pass1Stage3PumpCircle{"ShapePump", 3, "ShapePump_3"};
inline constexpr NamedControl Pass1Stage4PumpCircle{"ShapePump", 4, "ShapePump_4"};
inline constexpr NamedControl Pass1Stage5PumpCircle{"ShapePump", 5, "ShapePump_5"};
inline constexpr NamedControl Pass2Stage1PumpCircle{"ShapePump", 6, "ShapePump_6"};
inline constexpr NamedControl Pass2Stage2PumpCircle{"ShapePump", 7, "ShapePump_7"};
inline constexpr NamedControl Pass2Stage3PumpCircle{"ShapePump", 8, "ShapePump_8"};
inline constexpr NamedControl Pass2Stage4PumpCircle{"ShapePump", 9, "ShapePump_9"};
inline constexpr NamedControl Pass2Stage5PumpCircle{"ShapePump", 10, "ShapePump_10"};

// ---- the back-pressure valves ImageBackPres on the stages' permeate
inline constexpr NamedControl Pass1Stage1Valve{"ImageBackPres", 1, "ImageBackPres_1"};
inline constexpr NamedControl Pass1Stage2Valve{"ImageBackPres", 2, "ImageBackPres_2"};
inline constexpr NamedControl Pass1Stage3Valve{"ImageBackPres", 3, "ImageBackPres_3"};
inline constexpr NamedControl Pass1Stage4Valve{"ImageBackPres", 4, "ImageBackPres_4"};
inline constexpr NamedControl Pass1Stage5Valve{"ImageBackPres", 5, "ImageBackPres_5"};
inline constexpr NamedControl Pass2Stage1Valve{"ImageBackPres", 6, "ImageBackPres_6"};
inline constexpr NamedControl Pass2Stage2Valve{"ImageBackPres", 7, "ImageBackPres_7"};
inline constexpr NamedControl Pass2Stage3Valve{"ImageBackPres", 8, "ImageBackPres_8"};
inline constexpr NamedControl Pass2Stage4Valve{"ImageBackPres", 9, "ImageBackPres_9"};
inline constexpr NamedControl Pass2Stage5Valve{"ImageBackPres", 10, "ImageBackPres_10"};

// ---- the labels of a pass: its permeate and its concentrate, LabelPerm and LabelConc
inline constexpr NamedControl Pass1PermeateLabel{"LabelPerm", 1, "LabelPerm_1"};      // "Permeate"
inline constexpr NamedControl Pass2PermeateLabel{"LabelPerm", 2, "LabelPerm_2"};      // "Permeate"
inline constexpr NamedControl Pass1ConcentrateLabel{"LabelConc", 1, "LabelConc_1"};   // "Conc."
inline constexpr NamedControl Pass2ConcentrateLabel{"LabelConc", 2, "LabelConc_2"};   // "Conc.#2"

// ---- the dosing ahead of a pass, LabelDose (the chemical's name), and the degasifier
// ImageDegas of the pass's side feed, which only pass 2 has
inline constexpr NamedControl Pass1DosingLabel{"LabelDose", 1, "LabelDose_1"};
inline constexpr NamedControl Pass2DosingLabel{"LabelDose", 2, "LabelDose_2"};
inline constexpr NamedControl Pass1Degasifier{"ImageDegas", 1, "ImageDegas_1"};   // never shown
inline constexpr NamedControl Pass2Degasifier{"ImageDegas", 2, "ImageDegas_2"};

// The positions' numbers are the schematic's.
static_assert(Pass1Stage5Module.index == diagram::positionIndex(1, 5));
static_assert(Pass2Stage1Module.index == diagram::positionIndex(2, 1));
static_assert(Pass2Stage5Module.index == diagram::DiagramPositions);

}  // namespace drev::rules::form::flow_diagram
