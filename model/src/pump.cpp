// Pump.
#include <memory>
#include <string>
#include <utility>

#include "drev/model/pump.h"
#include "drev/model/qty.h"
#include "first_read.h"

namespace drev::model {

// ---- cPump ----

void cPump::Control_ID(std::int32_t value) { controlId_ = value; }
std::int32_t cPump::Control_ID() const { return controlId_; }
// The rectangle is shared with the caller, not copied; null makes the next read start a new one.
void cPump::Coordinate(std::shared_ptr<cRect> value) { coordinate_ = std::move(value); }
std::shared_ptr<cRect> cPump::Coordinate() { return firstRead(coordinate_); }
void cPump::D_Term(Variant value) { dTerm_ = std::move(value); }
// Returns a copy, so changing the result leaves the pump as it was; a new term has to go through
// the setter.
Variant cPump::D_Term() const { return dTerm_; }
void cPump::I_Term(Variant value) { iTerm_ = std::move(value); }
Variant cPump::I_Term() const { return iTerm_; }
void cPump::P_Term(Variant value) { pTerm_ = std::move(value); }
Variant cPump::P_Term() const { return pTerm_; }
void cPump::Setpoint_Tolerance(std::shared_ptr<cQty> value) { setpointTolerance_ = std::move(value); }
std::shared_ptr<cQty> cPump::Setpoint_Tolerance() { return firstRead(setpointTolerance_); }
void cPump::Set_Point(std::shared_ptr<cQty> value) { setPoint_ = std::move(value); }
// CalcPumpSetPoint of the pass writes value, unit and CV into this result and never stores it
// back, so it must stay the pump's own object. A feed flow of 100 at recovery 0.75 leaves 75 here.
std::shared_ptr<cQty> cPump::Set_Point() { return firstRead(setPoint_); }
void cPump::P_Name(std::string value) { pName_ = std::move(value); }
const std::string& cPump::P_Name() const { return pName_; }
void cPump::ID(std::int16_t value) { id_ = value; }
std::int16_t cPump::ID() const { return id_; }
void cPump::pos(std::shared_ptr<cRect> value) { pos_ = std::move(value); }
// A field of its own beside coordinate_: moving one rectangle leaves the other, unless both were
// set to the same object.
std::shared_ptr<cRect> cPump::pos() { return firstRead(pos_); }
void cPump::Pressure(std::shared_ptr<cQty> value) { pressure_ = std::move(value); }
std::shared_ptr<cQty> cPump::Pressure() { return firstRead(pressure_); }
double cPump::Efficiency() const { return efficiency_; }
// Changes this number alone; a stored PumpPower keeps its value.
void cPump::Efficiency(double value) { efficiency_ = value; }
void cPump::PumpPower(std::shared_ptr<cQty> value) { pumpPower_ = std::move(value); }
std::shared_ptr<cQty> cPump::PumpPower() { return firstRead(pumpPower_); }

}  // namespace drev::model
