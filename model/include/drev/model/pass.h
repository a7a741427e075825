#pragma once
// Pass and side feed: one pass of a membrane system (stages fed by one high-pressure
// pump) and the pH adjustment and degasification of its feed.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/collections.h"
#include "drev/model/types.h"

namespace drev::model {

class cSideFeed : public ModelObject {
public:
    void Dosing_Chem(std::shared_ptr<cDesc> value);
    std::shared_ptr<cDesc> Dosing_Chem();          // created on first read
    void pH(double value);                         // target pH; 0 for none
    double pH() const;
    void DegasData(double value);                  // degasifier amount
    double DegasData() const;
    void DegasOption(std::int16_t value);          // degasifier option; 0 for none
    std::int16_t DegasOption() const;
    void Dosing_Amt(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> Dosing_Amt();            // dose returned by the calculation; created on first read

private:
    std::shared_ptr<cDesc> dosingChem_;
    double pH_ = 0.0;
    double degasData_ = 0.0;
    std::int16_t degasOption_ = 0;
    std::shared_ptr<cQty> dosingAmt_;
};

class cSystemPass : public ModelObject {
public:
    // Makes PassRect and Coordinate (their gets return what is stored), Stages,
    // Convergences and Divergences. Everything else is created on first read.
    cSystemPass();

    void SideFeed(std::shared_ptr<cSideFeed> value);
    std::shared_ptr<cSideFeed> SideFeed();
    void Ave_Flux(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> Ave_Flux();
    // Pump.Set_Point := feed_stream.Flow * Recovery, carrying the feed flow's Unit,
    // Unit_Index and CV. Creates what it reads on the way. A product that is not finite
    // raises error 6 before anything is written.
    void CalcPumpSetPoint();
    void StageRecirc(bool value);
    bool StageRecirc() const;
    void RecircFrom(std::int16_t value);
    std::int16_t RecircFrom() const;
    void RecircOption(std::int16_t value);
    std::int16_t RecircOption() const;
    void Conc_Ratio(double value);                 // pass recycle flow over pass feed flow
    double Conc_Ratio() const;
    void SideStream(double value);                 // recycle (side stream) flow
    double SideStream() const;
    void ExitPressure(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> ExitPressure();
    void fouling_factor(double value);
    double fouling_factor() const;
    void Recovery(double value);                   // target recovery, a fraction of 1
    double Recovery() const;
    void TotalArea(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> TotalArea();
    void PassNum(std::int16_t value);
    std::int16_t PassNum() const;
    void Control_ID(std::int32_t value);
    std::int32_t Control_ID() const;
    void Coordinate(std::shared_ptr<cRect> value);
    std::shared_ptr<cRect> Coordinate();           // made by the constructor only
    void PassRect(std::shared_ptr<cRect> value);
    std::shared_ptr<cRect> PassRect();             // made by the constructor only
    void Concentrate_Stream(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> Concentrate_Stream();
    // Name of the pass: Empty at creation; the setter stores a value or an object reference.
    void Pass_Name(Variant value);
    Variant Pass_Name() const;
    void ID(std::int16_t value);                   // equals the one-based position in the system
    std::int16_t ID() const;
    void pos(std::shared_ptr<cRect> value);
    std::shared_ptr<cRect> pos();
    void Divergences(std::shared_ptr<colDivergences> value);
    std::shared_ptr<colDivergences> Divergences();
    void Convergences(std::shared_ptr<colConvergences> value);
    std::shared_ptr<colConvergences> Convergences();
    void Concentrate_Target_Idx(std::int16_t value);
    std::int16_t Concentrate_Target_Idx() const;
    void Concentrate_Target_type(std::int16_t value);
    std::int16_t Concentrate_Target_type() const;
    void Permeate_Target_Idx(std::int16_t value);
    std::int16_t Permeate_Target_Idx() const;
    void Permeate_Target_Type(std::int16_t value);
    std::int16_t Permeate_Target_Type() const;
    void permeate_stream(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> permeate_stream();
    void Feed_source_Idx(std::int16_t value);
    std::int16_t Feed_source_Idx() const;
    void Feed_source_type(std::int16_t value);
    std::int16_t Feed_source_type() const;
    void feed_stream(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> feed_stream();
    void Pump(std::shared_ptr<cPump> value);
    std::shared_ptr<cPump> Pump();                 // high-pressure pump of the pass
    void Stages(std::shared_ptr<colStages> value);
    std::shared_ptr<colStages> Stages();
    void DesignInfo(std::shared_ptr<TextCollection> value);
    std::shared_ptr<TextCollection> DesignInfo();  // design warning codes of the last run

private:
    std::shared_ptr<cSideFeed> sideFeed_;
    std::shared_ptr<cQty> aveFlux_;
    bool stageRecirc_ = false;
    std::int16_t recircFrom_ = 0;
    std::int16_t recircOption_ = 0;
    double concRatio_ = 0.0;
    double sideStream_ = 0.0;
    std::shared_ptr<cQty> exitPressure_;
    double foulingFactor_ = 0.0;
    double recovery_ = 0.0;
    std::shared_ptr<cQty> totalArea_;
    std::int16_t passNum_ = 0;
    std::int32_t controlId_ = 0;
    std::shared_ptr<cRect> coordinate_;
    std::shared_ptr<cRect> passRect_;
    std::shared_ptr<cWater> concentrateStream_;
    Variant passName_;
    std::int16_t id_ = 0;
    std::shared_ptr<cRect> pos_;
    std::shared_ptr<colDivergences> divergences_;
    std::shared_ptr<colConvergences> convergences_;
    std::int16_t concentrateTargetIdx_ = 0;
    std::int16_t concentrateTargetType_ = 0;
    std::int16_t permeateTargetIdx_ = 0;
    std::int16_t permeateTargetType_ = 0;
    std::shared_ptr<cWater> permeateStream_;
    std::int16_t feedSourceIdx_ = 0;
    std::int16_t feedSourceType_ = 0;
    std::shared_ptr<cWater> feedStream_;
    std::shared_ptr<cPump> pump_;
    std::shared_ptr<colStages> stages_;
    std::shared_ptr<TextCollection> designInfo_;
};

}  // namespace drev::model
