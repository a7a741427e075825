#pragma once
// The controls of the system flow diagram on the entry form's "Configuration" tab by what
// they are: the one place where the diagram's control arrays and indexes meet their names.
// The symbols and labels are drawn on the picture Picture1, not widgets of their own: the
// object names are the names the form state gives them. A stage's controls are numbered by
// its position in the schematic, (pass − 1) × 5 + stage (diagram::positionIndex); a pass's
// labels by the pass. Code and tests name a control from here.
#include "drev/rules/diagram/schematic.h"
#include "drev/rules/form/named_control.h"

namespace drev::entry::form::flow_diagram {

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

// ---- the labels of a pass: its permeate and its concentrate, LabelPerm and LabelConc
inline constexpr NamedControl Pass1PermeateLabel{"LabelPerm", 1, "LabelPerm_1"};      // "Permeate"
inline constexpr NamedControl Pass2PermeateLabel{"LabelPerm", 2, "LabelPerm_2"};      // "Permeate"
inline constexpr NamedControl Pass1ConcentrateLabel{"LabelConc", 1, "LabelConc_1"};   // "Conc."
inline constexpr NamedControl Pass2ConcentrateLabel{"LabelConc", 2, "LabelConc_2"};   // "Conc.#2"

// The positions' numbers are the schematic's.
static_assert(Pass1Stage5Module.index == diagram::positionIndex(1, 5));
static_assert(Pass2Stage1Module.index == diagram::positionIndex(2, 1));
static_assert(Pass2Stage5Module.index == diagram::DiagramPositions);

}  // namespace drev::entry::form::flow_diagram
