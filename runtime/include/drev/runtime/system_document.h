#pragma once
/// The engine's system document written from a case's system.
///
/// The root `system` holds, in this order: `soluteVector` (the system feed's solutes);
/// the `elementConstruction` and `membrane` elements in the order of first use (one per
/// element type, one per membrane type code and fouling factor); one `stream` per engine
/// stream of the stream map; the system's `feed`, `permeate` and `concentrate`; the
/// system's blend and split points; then pass by pass its `pHadjust` (when its feed is
/// adjusted or degasified), blend points, split points and stages.
///
/// Values cross as the data model holds them (the caller has expressed the case in the
/// engine's units: °C, gpm, psig, mg/L). Numbers are written with a point as decimal
/// separator whatever the locale. The writer only reads the data model.
#include <string_view>

#include "drev/base/xml.h"
#include "drev/model/model.h"
#include "drev/runtime/stream_map.h"

namespace drev::runtime {

/// Writes the system document of `system` into the empty `document` and fills `map`
/// (replaced by a new map) with the system's stream links. Refuses, with error 9 and
/// before anything is written, a system whose passes or stages are not numbered 1 to 9
/// by their position.
void BuildSystemXml(model::cDREVSys& system, xml::Document& document, StreamMap& map);

/// Appends to `root` a `stream` element with the attributes `id` and `name`.
void AddStreamElement(std::string_view id, std::string_view name, xml::Node root);

}  // namespace drev::runtime
