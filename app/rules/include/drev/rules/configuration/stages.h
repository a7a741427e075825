#pragma once
// Adding and removing stages of a pass in the data model, one stage per call, only ever at
// the end of the pass. Each returns an empty text on success, otherwise the text that
// refused or the description of the error that stopped it (the caller shows it). Neither
// marks the project changed.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/model.h"

namespace drev::rules {

inline constexpr const char* kOnlyLastStageText = "Only the last stage can be removed from this form.";

// The name a new stage takes: "Stage" and its number ("Stage 3" for the third).
std::string NewStageName(std::int32_t number);

// Appends a stage. The first stage of a pass is built from scratch: "Stage 1" with one
// vessel "PV 1" holding one element of productName, filled from the configuration. Every
// later stage is a copy of the stage that is last now (vessels, elements, recycle
// settings, pumps and pressures), fed with that stage's concentrate; a recycle taken from
// the old last stage then comes from the new one. The new stage's pressures and flows take
// the units of the pass's pump and streams.
std::string AddStage(const std::shared_ptr<model::cSystemPass>& pass, const std::string& productName);

// Removes stage stageNumber, which must be the last (kOnlyLastStageText otherwise, nothing
// changed), and repairs what referred to it inside the pass: recycle sources beyond the
// new last stage, the concentrate of the stage that fed it, the blend point that joined
// its permeate to the pass permeate, and the split point on its concentrate with the
// recycle blend point behind it. The flow network is built anew before every
// calculation; these repairs keep the pass consistent until then.
std::string RemoveLastStage(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t stageNumber);

// A stage holds a recycle setting: a recycle flow, ratio or source.
bool HasRecycleSetting(model::cStage& stage);

// The stage recycle's switch and fields are offered for the first stage of a pass, where
// the engineer enters a stage recycle; a later stage shows them only when it holds a
// recycle (a project converted, or of another program), which is shown as it is.
bool StageRecycleOffered(model::cStage& stage);

// Whether a pass takes a stage recycle, as its switch ("Pass n Conc. to Pass n Feed:")
// shows it: one of its stages takes a recycle (drev/runtime/network_parts.h,
// TakesStageRecycle: a recycle flow, which runs switched on or not, from the last stage
// where no source is given),
// or, with the switch on, a recycle ratio or source (typed before the flow). The switch is
// the pass's, whichever stage holds the recycle: showing a stage changes neither.
bool StageRecycleOn(model::cSystemPass& pass);

}  // namespace drev::rules
