// Stage.
#include <memory>
#include <string>
#include <utility>

#include "drev/model/collections.h"
#include "drev/model/pump.h"
#include "drev/model/pv.h"
#include "drev/model/qty.h"
#include "drev/model/stage.h"
#include "drev/model/water.h"
#include "first_read.h"

namespace drev::model {

// ---- cStage ----

void cStage::RecircleRatio(double value) { recircleRatio_ = value; }
double cStage::RecircleRatio() const { return recircleRatio_; }
void cStage::Num_PVs(std::int16_t value) { numPVs_ = value; }
std::int16_t cStage::Num_PVs() const { return numPVs_; }
void cStage::RecircleFrom(std::int16_t value) { recircleFrom_ = value; }
std::int16_t cStage::RecircleFrom() const { return recircleFrom_; }
void cStage::RecircleStream(std::shared_ptr<cWater> value) { recircleStream_ = std::move(value); }
std::shared_ptr<cWater> cStage::RecircleStream() { return firstRead(recircleStream_); }
void cStage::Ave_Flux(std::shared_ptr<cQty> value) { aveFlux_ = std::move(value); }
std::shared_ptr<cQty> cStage::Ave_Flux() { return firstRead(aveFlux_); }
void cStage::BackPressure(std::shared_ptr<cQty> value) { backPressure_ = std::move(value); }
std::shared_ptr<cQty> cStage::BackPressure() { return firstRead(backPressure_); }
void cStage::PressDropInPlumbing(std::shared_ptr<cQty> value) { pressDropInPlumbing_ = std::move(value); }
std::shared_ptr<cQty> cStage::PressDropInPlumbing() { return firstRead(pressDropInPlumbing_); }
void cStage::Control_ID(std::int32_t value) { controlId_ = value; }
std::int32_t cStage::Control_ID() const { return controlId_; }
void cStage::Coordinate(std::shared_ptr<cRect> value) { coordinate_ = std::move(value); }
std::shared_ptr<cRect> cStage::Coordinate() { return firstRead(coordinate_); }
void cStage::Stage_Name(std::string value) { stageName_ = std::move(value); }
const std::string& cStage::Stage_Name() const { return stageName_; }
void cStage::ID(std::int16_t value) { id_ = value; }
std::int16_t cStage::ID() const { return id_; }
void cStage::pos(std::shared_ptr<cRect> value) { pos_ = std::move(value); }
std::shared_ptr<cRect> cStage::pos() { return firstRead(pos_); }
void cStage::Permeate_Destination_Idx(std::int16_t value) { permeateDestinationIdx_ = value; }
std::int16_t cStage::Permeate_Destination_Idx() const { return permeateDestinationIdx_; }
void cStage::Concentrate_Destination_Idx(std::int16_t value) { concentrateDestinationIdx_ = value; }
std::int16_t cStage::Concentrate_Destination_Idx() const { return concentrateDestinationIdx_; }
void cStage::Feed_source_Idx(std::int16_t value) { feedSourceIdx_ = value; }
std::int16_t cStage::Feed_source_Idx() const { return feedSourceIdx_; }
void cStage::Concentrate_destination_type(std::int16_t value) { concentrateDestinationType_ = value; }
std::int16_t cStage::Concentrate_destination_type() const { return concentrateDestinationType_; }
void cStage::permeate_destination_type(std::int16_t value) { permeateDestinationType_ = value; }
std::int16_t cStage::permeate_destination_type() const { return permeateDestinationType_; }
void cStage::Feed_source_type(std::int16_t value) { feedSourceType_ = value; }
std::int16_t cStage::Feed_source_type() const { return feedSourceType_; }
void cStage::BoosterPump(std::shared_ptr<cPump> value) { boosterPump_ = std::move(value); }
std::shared_ptr<cPump> cStage::BoosterPump() { return firstRead(boosterPump_); }
void cStage::permeate_stream(std::shared_ptr<cWater> value) { permeateStream_ = std::move(value); }
std::shared_ptr<cWater> cStage::permeate_stream() { return firstRead(permeateStream_); }
void cStage::Concentrate_Stream(std::shared_ptr<cWater> value) { concentrateStream_ = std::move(value); }
std::shared_ptr<cWater> cStage::Concentrate_Stream() { return firstRead(concentrateStream_); }
void cStage::feed_stream(std::shared_ptr<cWater> value) { feedStream_ = std::move(value); }
std::shared_ptr<cWater> cStage::feed_stream() { return firstRead(feedStream_); }
void cStage::PressureVessels(std::shared_ptr<colPVs> value) { pressureVessels_ = std::move(value); }
std::shared_ptr<colPVs> cStage::PressureVessels() { return firstRead(pressureVessels_); }
void cStage::BoosterPumpOption(std::string value) { boosterPumpOption_ = std::move(value); }
const std::string& cStage::BoosterPumpOption() const { return boosterPumpOption_; }

// ---- constructor ----

namespace {
constexpr double kDefaultPlumbingPressureDrop = 5.0;   // psig
constexpr std::int16_t kPsigUnitIndex = 1;
}  // namespace

cStage::cStage() : pressDropInPlumbing_(std::make_shared<cQty>()) {
    pressDropInPlumbing_->Value(kDefaultPlumbingPressureDrop);
    pressDropInPlumbing_->Unit_Index(kPsigUnitIndex);
}

}  // namespace drev::model
