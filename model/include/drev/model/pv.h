#pragma once
// Pressure vessel: the one vessel object that stands for all parallel vessels of a
// stage (their number is the stage's Num_PVs), with its elements in flow order.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/collections.h"
#include "drev/model/types.h"

namespace drev::model {

class cPV : public ModelObject {
public:
    void PV_Name(std::string value);
    const std::string& PV_Name() const;
    void Num_Elements(std::int16_t value);        // elements per vessel as chosen; not tied to Elements
    std::int16_t Num_Elements() const;
    void ID(std::int16_t value);
    std::int16_t ID() const;
    void Control_ID(std::int32_t value);
    std::int32_t Control_ID() const;
    void Coordinate(std::shared_ptr<cRect> value);
    std::shared_ptr<cRect> Coordinate();          // created on first read
    void pos(std::shared_ptr<cRect> value);
    std::shared_ptr<cRect> pos();                 // created on first read
    void Elements(std::shared_ptr<colElements> value);
    std::shared_ptr<colElements> Elements();      // first element first; created on first read
    void Concentrate_Stream(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> Concentrate_Stream();
    void permeate_stream(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> permeate_stream();
    void feed_stream(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> feed_stream();

private:
    std::string pvName_;
    std::int16_t numElements_ = 0;
    std::int16_t id_ = 0;
    std::int32_t controlId_ = 0;
    std::shared_ptr<cRect> coordinate_;
    std::shared_ptr<cRect> pos_;
    std::shared_ptr<colElements> elements_;
    std::shared_ptr<cWater> concentrateStream_;
    std::shared_ptr<cWater> permeateStream_;
    std::shared_ptr<cWater> feedStream_;
};

}  // namespace drev::model
