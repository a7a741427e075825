// Pressure vessel.
#include <memory>
#include <string>
#include <utility>

#include "drev/model/collections.h"
#include "drev/model/pv.h"
#include "drev/model/qty.h"
#include "drev/model/water.h"
#include "first_read.h"

namespace drev::model {

// ---- cPV ----

void cPV::PV_Name(std::string value) { pvName_ = std::move(value); }
const std::string& cPV::PV_Name() const { return pvName_; }
// Sets the number only: the Elements collection is neither filled nor shortened by it.
void cPV::Num_Elements(std::int16_t value) { numElements_ = value; }
std::int16_t cPV::Num_Elements() const { return numElements_; }
void cPV::ID(std::int16_t value) { id_ = value; }
std::int16_t cPV::ID() const { return id_; }
void cPV::Control_ID(std::int32_t value) { controlId_ = value; }
std::int32_t cPV::Control_ID() const { return controlId_; }
void cPV::Coordinate(std::shared_ptr<cRect> value) { coordinate_ = std::move(value); }
// Creates the rectangle on an empty field, so callers can set its members without a null check.
std::shared_ptr<cRect> cPV::Coordinate() { return firstRead(coordinate_); }
void cPV::pos(std::shared_ptr<cRect> value) { pos_ = std::move(value); }
std::shared_ptr<cRect> cPV::pos() { return firstRead(pos_); }
// The vessel shares the collection with the caller, so elements added later through either pointer
// show up in both.
void cPV::Elements(std::shared_ptr<colElements> value) { elements_ = std::move(value); }
std::shared_ptr<colElements> cPV::Elements() { return firstRead(elements_); }
void cPV::Concentrate_Stream(std::shared_ptr<cWater> value) { concentrateStream_ = std::move(value); }
// The concentrate, permeate and feed waters are three independent fields. Each is created by its
// own first read, so reading one leaves the other two empty.
std::shared_ptr<cWater> cPV::Concentrate_Stream() { return firstRead(concentrateStream_); }
void cPV::permeate_stream(std::shared_ptr<cWater> value) { permeateStream_ = std::move(value); }
std::shared_ptr<cWater> cPV::permeate_stream() { return firstRead(permeateStream_); }
// A water passed here can also belong to another owner; changes to it are then seen by both.
void cPV::feed_stream(std::shared_ptr<cWater> value) { feedStream_ = std::move(value); }
std::shared_ptr<cWater> cPV::feed_stream() { return firstRead(feedStream_); }

}  // namespace drev::model
