#pragma once
// Pump: the high-pressure pump of a pass or the booster pump ahead of a stage.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/types.h"

namespace drev::model {

class cPump : public ModelObject {
public:
    void Control_ID(std::int32_t value);          // -1 at creation
    std::int32_t Control_ID() const;
    void Coordinate(std::shared_ptr<cRect> value);
    std::shared_ptr<cRect> Coordinate();          // created on first read
    // Controller terms: the setter stores a copy of a value or an object reference;
    // the getter returns what is stored (Empty at creation).
    void D_Term(Variant value);
    Variant D_Term() const;
    void I_Term(Variant value);
    Variant I_Term() const;
    void P_Term(Variant value);
    Variant P_Term() const;
    void Setpoint_Tolerance(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> Setpoint_Tolerance();   // created on first read
    void Set_Point(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> Set_Point();            // permeate flow a pass pump is controlled to
    void P_Name(std::string value);
    const std::string& P_Name() const;
    void ID(std::int16_t value);                  // -1 at creation
    std::int16_t ID() const;
    void pos(std::shared_ptr<cRect> value);
    std::shared_ptr<cRect> pos();                 // created on first read
    void Pressure(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> Pressure();             // pressure added (boost); created on first read
    double Efficiency() const;
    void Efficiency(double value);
    void PumpPower(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> PumpPower();            // created on first read

private:
    std::int32_t controlId_ = -1;
    std::shared_ptr<cRect> coordinate_;
    Variant dTerm_;
    Variant iTerm_;
    Variant pTerm_;
    std::shared_ptr<cQty> setpointTolerance_;
    std::shared_ptr<cQty> setPoint_;
    std::string pName_;
    std::int16_t id_ = -1;
    std::shared_ptr<cRect> pos_;
    std::shared_ptr<cQty> pressure_;
    double efficiency_ = 0.0;
    std::shared_ptr<cQty> pumpPower_;
};

}  // namespace drev::model
