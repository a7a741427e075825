#pragma once
/// The engine's result document loaded into a case's system.
///
/// Every engine stream's values (flow, pH, pressure, temperature, osmotic pressure and
/// solute concentrations) go into every data-model stream that the stream map joins into
/// it; each stage's representative vessel and its elements receive the vessel's streams
/// (an element's feed is the vessel feed or the concentrate of the element before); the
/// pass pump (stage with a variable pump) or the stage's booster pump receives boost,
/// efficiency and power; a pass's side feed receives the dose of its pH adjustment. A
/// stream without solutes first receives the system feed's solute list. Only values
/// change: no unit text, unit index or structure.
///
/// The whole document is read and checked before the first value is written: when it
/// names a stream, solute, pass, stage or element that the system does not hold, or an
/// identifier that is not a number, the error reaches the caller and the system is left
/// as it was.
#include "drev/base/xml.h"
#include "drev/model/model.h"
#include "drev/runtime/stream_map.h"

namespace drev::runtime {

/// Loads `document` (a result document of the engine for this system) into `system`,
/// using the stream map that `BuildSystemXml` built for the same system.
void LoadResults(const xml::Document& document, model::cDREVSys& system, const StreamMap& map);

}  // namespace drev::runtime
