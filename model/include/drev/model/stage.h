#pragma once
// Stage: a bank of identical pressure vessels in parallel, with its streams, an optional
// booster pump ahead of it and its place in the flow network. A pure property bag.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/collections.h"
#include "drev/model/types.h"

namespace drev::model {

class cStage : public ModelObject {
public:
    // Makes PressDropInPlumbing: 5.0 psig (Unit_Index 1). Everything else is created on
    // first read.
    cStage();

    void RecircleRatio(double value);
    double RecircleRatio() const;
    void Num_PVs(std::int16_t value);              // vessels in parallel; never compared with PressureVessels
    std::int16_t Num_PVs() const;
    void RecircleFrom(std::int16_t value);
    std::int16_t RecircleFrom() const;
    void RecircleStream(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> RecircleStream();
    void Ave_Flux(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> Ave_Flux();
    void BackPressure(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> BackPressure();
    void PressDropInPlumbing(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> PressDropInPlumbing();   // after an empty set, the next read makes a plain cQty
    void Control_ID(std::int32_t value);
    std::int32_t Control_ID() const;
    void Coordinate(std::shared_ptr<cRect> value);
    std::shared_ptr<cRect> Coordinate();
    void Stage_Name(std::string value);
    const std::string& Stage_Name() const;
    void ID(std::int16_t value);                   // equals the one-based position in the pass
    std::int16_t ID() const;
    void pos(std::shared_ptr<cRect> value);
    std::shared_ptr<cRect> pos();
    void Permeate_Destination_Idx(std::int16_t value);
    std::int16_t Permeate_Destination_Idx() const;
    void Concentrate_Destination_Idx(std::int16_t value);
    std::int16_t Concentrate_Destination_Idx() const;
    void Feed_source_Idx(std::int16_t value);
    std::int16_t Feed_source_Idx() const;
    void Concentrate_destination_type(std::int16_t value);
    std::int16_t Concentrate_destination_type() const;
    void permeate_destination_type(std::int16_t value);
    std::int16_t permeate_destination_type() const;
    void Feed_source_type(std::int16_t value);
    std::int16_t Feed_source_type() const;
    void BoosterPump(std::shared_ptr<cPump> value);
    std::shared_ptr<cPump> BoosterPump();
    void permeate_stream(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> permeate_stream();
    void Concentrate_Stream(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> Concentrate_Stream();
    void feed_stream(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> feed_stream();
    void PressureVessels(std::shared_ptr<colPVs> value);
    std::shared_ptr<colPVs> PressureVessels();     // the one vessel sits in its PV slot
    void BoosterPumpOption(std::string value);     // "None", "Spec" or "Calc"; any text is stored
    const std::string& BoosterPumpOption() const;

private:
    double recircleRatio_ = 0.0;
    std::int16_t numPVs_ = 0;
    std::int16_t recircleFrom_ = 0;
    std::shared_ptr<cWater> recircleStream_;
    std::shared_ptr<cQty> aveFlux_;
    std::shared_ptr<cQty> backPressure_;
    std::shared_ptr<cQty> pressDropInPlumbing_;
    std::int32_t controlId_ = 0;
    std::shared_ptr<cRect> coordinate_;
    std::string stageName_;
    std::int16_t id_ = 0;
    std::shared_ptr<cRect> pos_;
    std::int16_t permeateDestinationIdx_ = 0;
    std::int16_t concentrateDestinationIdx_ = 0;
    std::int16_t feedSourceIdx_ = 0;
    std::int16_t concentrateDestinationType_ = 0;
    std::int16_t permeateDestinationType_ = 0;
    std::int16_t feedSourceType_ = 0;
    std::shared_ptr<cPump> boosterPump_;
    std::shared_ptr<cWater> permeateStream_;
    std::shared_ptr<cWater> concentrateStream_;
    std::shared_ptr<cWater> feedStream_;
    std::shared_ptr<colPVs> pressureVessels_;
    std::string boosterPumpOption_;
};

}  // namespace drev::model
