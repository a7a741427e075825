// Pass and side feed.
#include <memory>
#include <string>
#include <utility>

#include "drev/base/checked.h"
#include "drev/model/blend.h"
#include "drev/model/collections.h"
#include "drev/model/pass.h"
#include "drev/model/pump.h"
#include "drev/model/qty.h"
#include "drev/model/stage.h"
#include "drev/model/water.h"
#include "first_read.h"

namespace drev::model {

// ---- cSideFeed ----

void cSideFeed::Dosing_Chem(std::shared_ptr<cDesc> value) { dosingChem_ = std::move(value); }
std::shared_ptr<cDesc> cSideFeed::Dosing_Chem() { return firstRead(dosingChem_); }
void cSideFeed::pH(double value) { pH_ = value; }
double cSideFeed::pH() const { return pH_; }
void cSideFeed::DegasData(double value) { degasData_ = value; }
double cSideFeed::DegasData() const { return degasData_; }
void cSideFeed::DegasOption(std::int16_t value) { degasOption_ = value; }
std::int16_t cSideFeed::DegasOption() const { return degasOption_; }
void cSideFeed::Dosing_Amt(std::shared_ptr<cQty> value) { dosingAmt_ = std::move(value); }
std::shared_ptr<cQty> cSideFeed::Dosing_Amt() { return firstRead(dosingAmt_); }

// ---- cSystemPass ----

void cSystemPass::SideFeed(std::shared_ptr<cSideFeed> value) { sideFeed_ = std::move(value); }
std::shared_ptr<cSideFeed> cSystemPass::SideFeed() { return firstRead(sideFeed_); }
void cSystemPass::Ave_Flux(std::shared_ptr<cQty> value) { aveFlux_ = std::move(value); }
std::shared_ptr<cQty> cSystemPass::Ave_Flux() { return firstRead(aveFlux_); }
void cSystemPass::StageRecirc(bool value) { stageRecirc_ = value; }
bool cSystemPass::StageRecirc() const { return stageRecirc_; }
void cSystemPass::RecircFrom(std::int16_t value) { recircFrom_ = value; }
std::int16_t cSystemPass::RecircFrom() const { return recircFrom_; }
void cSystemPass::RecircOption(std::int16_t value) { recircOption_ = value; }
std::int16_t cSystemPass::RecircOption() const { return recircOption_; }
void cSystemPass::Conc_Ratio(double value) { concRatio_ = value; }
double cSystemPass::Conc_Ratio() const { return concRatio_; }
void cSystemPass::SideStream(double value) { sideStream_ = value; }
double cSystemPass::SideStream() const { return sideStream_; }
void cSystemPass::ExitPressure(std::shared_ptr<cQty> value) { exitPressure_ = std::move(value); }
std::shared_ptr<cQty> cSystemPass::ExitPressure() { return firstRead(exitPressure_); }
void cSystemPass::fouling_factor(double value) { foulingFactor_ = value; }
double cSystemPass::fouling_factor() const { return foulingFactor_; }
void cSystemPass::Recovery(double value) { recovery_ = value; }
double cSystemPass::Recovery() const { return recovery_; }
void cSystemPass::TotalArea(std::shared_ptr<cQty> value) { totalArea_ = std::move(value); }
std::shared_ptr<cQty> cSystemPass::TotalArea() { return firstRead(totalArea_); }
void cSystemPass::PassNum(std::int16_t value) { passNum_ = value; }
std::int16_t cSystemPass::PassNum() const { return passNum_; }
void cSystemPass::Control_ID(std::int32_t value) { controlId_ = value; }
std::int32_t cSystemPass::Control_ID() const { return controlId_; }
void cSystemPass::Coordinate(std::shared_ptr<cRect> value) { coordinate_ = std::move(value); }
std::shared_ptr<cRect> cSystemPass::Coordinate() { return coordinate_; }
void cSystemPass::PassRect(std::shared_ptr<cRect> value) { passRect_ = std::move(value); }
std::shared_ptr<cRect> cSystemPass::PassRect() { return passRect_; }
void cSystemPass::Concentrate_Stream(std::shared_ptr<cWater> value) { concentrateStream_ = std::move(value); }
std::shared_ptr<cWater> cSystemPass::Concentrate_Stream() { return firstRead(concentrateStream_); }
void cSystemPass::Pass_Name(Variant value) { passName_ = std::move(value); }
Variant cSystemPass::Pass_Name() const { return passName_; }
void cSystemPass::ID(std::int16_t value) { id_ = value; }
std::int16_t cSystemPass::ID() const { return id_; }
void cSystemPass::pos(std::shared_ptr<cRect> value) { pos_ = std::move(value); }
std::shared_ptr<cRect> cSystemPass::pos() { return firstRead(pos_); }
void cSystemPass::Divergences(std::shared_ptr<colDivergences> value) { divergences_ = std::move(value); }
std::shared_ptr<colDivergences> cSystemPass::Divergences() { return firstRead(divergences_); }
void cSystemPass::Convergences(std::shared_ptr<colConvergences> value) { convergences_ = std::move(value); }
std::shared_ptr<colConvergences> cSystemPass::Convergences() { return firstRead(convergences_); }
void cSystemPass::Concentrate_Target_Idx(std::int16_t value) { concentrateTargetIdx_ = value; }
std::int16_t cSystemPass::Concentrate_Target_Idx() const { return concentrateTargetIdx_; }
void cSystemPass::Concentrate_Target_type(std::int16_t value) { concentrateTargetType_ = value; }
std::int16_t cSystemPass::Concentrate_Target_type() const { return concentrateTargetType_; }
void cSystemPass::Permeate_Target_Idx(std::int16_t value) { permeateTargetIdx_ = value; }
std::int16_t cSystemPass::Permeate_Target_Idx() const { return permeateTargetIdx_; }
void cSystemPass::Permeate_Target_Type(std::int16_t value) { permeateTargetType_ = value; }
std::int16_t cSystemPass::Permeate_Target_Type() const { return permeateTargetType_; }
void cSystemPass::permeate_stream(std::shared_ptr<cWater> value) { permeateStream_ = std::move(value); }
std::shared_ptr<cWater> cSystemPass::permeate_stream() { return firstRead(permeateStream_); }
void cSystemPass::Feed_source_Idx(std::int16_t value) { feedSourceIdx_ = value; }
std::int16_t cSystemPass::Feed_source_Idx() const { return feedSourceIdx_; }
void cSystemPass::Feed_source_type(std::int16_t value) { feedSourceType_ = value; }
std::int16_t cSystemPass::Feed_source_type() const { return feedSourceType_; }
void cSystemPass::feed_stream(std::shared_ptr<cWater> value) { feedStream_ = std::move(value); }
std::shared_ptr<cWater> cSystemPass::feed_stream() { return firstRead(feedStream_); }
void cSystemPass::Pump(std::shared_ptr<cPump> value) { pump_ = std::move(value); }
std::shared_ptr<cPump> cSystemPass::Pump() { return firstRead(pump_); }
void cSystemPass::Stages(std::shared_ptr<colStages> value) { stages_ = std::move(value); }
std::shared_ptr<colStages> cSystemPass::Stages() { return firstRead(stages_); }
void cSystemPass::DesignInfo(std::shared_ptr<TextCollection> value) { designInfo_ = std::move(value); }
std::shared_ptr<TextCollection> cSystemPass::DesignInfo() { return firstRead(designInfo_); }

// ---- cSystemPass: constructor and pump set point ----

cSystemPass::cSystemPass()
    : coordinate_(std::make_shared<cRect>()),
      passRect_(std::make_shared<cRect>()),
      divergences_(std::make_shared<colDivergences>()),
      convergences_(std::make_shared<colConvergences>()),
      stages_(std::make_shared<colStages>()) {}

// The pass pump is controlled to the permeate flow that the target recovery gives:
// set point = feed flow x recovery, in the feed flow's unit.
void cSystemPass::CalcPumpSetPoint() {
    const auto feedFlow = feed_stream()->Flow();
    const double flowValue = feedFlow->Value();
    const auto setPoint = Pump()->Set_Point();
    const double permeateFlow = chk::finite(flowValue * Recovery(), "pump set point");
    setPoint->Value(permeateFlow);
    setPoint->Unit(feedFlow->Unit());
    setPoint->Unit_Index(feedFlow->Unit_Index());
    setPoint->CV(feedFlow->CV());
}

}  // namespace drev::model
