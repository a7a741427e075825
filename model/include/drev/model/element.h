#pragma once
// Membrane element, its membrane and the membrane's B values. Values only: nothing here
// computes. Object properties are created on first read.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/collections.h"
#include "drev/model/types.h"

namespace drev::model {

// One spiral-wound membrane element in a pressure vessel.
class cElement : public ModelObject {
public:
    void ByPassFlowFactor(double value);          // share of the feed that bypasses the membrane
    double ByPassFlowFactor() const;
    void ProdName(std::string value);             // product name of the element
    const std::string& ProdName() const;
    void PolarizationExponent(double value);
    double PolarizationExponent() const;
    void PolarizationCoefficient(double value);
    double PolarizationCoefficient() const;
    void PressDropExponent(double value);
    double PressDropExponent() const;
    void PressDropCoefficient(double value);
    double PressDropCoefficient() const;
    void pathLength(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> pathLength();           // feed path length
    void brineThickness(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> brineThickness();       // feed channel thickness
    void Ele_Type(std::string value);             // key of the element geometry data
    const std::string& Ele_Type() const;
    void Membrane(std::shared_ptr<cMembrane> value);
    std::shared_ptr<cMembrane> Membrane();
    void ID(std::int16_t value);
    std::int16_t ID() const;
    void Control_ID(std::int32_t value);
    std::int32_t Control_ID() const;
    void Coordinate(std::shared_ptr<cRect> value);
    std::shared_ptr<cRect> Coordinate();
    void Leaf_Length(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> Leaf_Length();
    void pos(std::shared_ptr<cRect> value);
    std::shared_ptr<cRect> pos();
    void pressure_limit(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> pressure_limit();
    void Diff_Pressure_Exponent(double value);
    double Diff_Pressure_Exponent() const;
    void Diff_Pressure_Coefficient(double value);
    double Diff_Pressure_Coefficient() const;
    void Hydraulic_Diameter(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> Hydraulic_Diameter();
    void Effective_Surface_Area(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> Effective_Surface_Area();   // active membrane area
    void Concentrate_Stream(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> Concentrate_Stream();
    void permeate_stream(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> permeate_stream();
    void feed_stream(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> feed_stream();
    // Permeate side (no unit of their own), each get before let.
    double PWTID() const;                         // inner diameter of the permeate tube
    void PWTID(double value);
    double PWTLength() const;
    void PWTLength(double value);
    double InterConnID() const;
    void InterConnID(double value);
    double InterConnLength() const;
    void InterConnLength(double value);
    double AdapterID() const;
    void AdapterID(double value);
    double AdapterLength() const;
    void AdapterLength(double value);
    double PermOutletID() const;
    void PermOutletID(double value);
    double AvgLengthFactor() const;
    void AvgLengthFactor(double value);

private:
    double byPassFlowFactor_ = 0.0;
    std::string prodName_;
    double polarizationExponent_ = 0.0;
    double polarizationCoefficient_ = 0.0;
    double pressDropExponent_ = 0.0;
    double pressDropCoefficient_ = 0.0;
    std::shared_ptr<cQty> pathLength_;
    std::shared_ptr<cQty> brineThickness_;
    std::string eleType_;
    std::shared_ptr<cMembrane> membrane_;
    std::int16_t id_ = 0;
    std::int32_t controlId_ = 0;
    std::shared_ptr<cRect> coordinate_;
    std::shared_ptr<cQty> leafLength_;
    std::shared_ptr<cRect> pos_;
    std::shared_ptr<cQty> pressureLimit_;
    double diffPressureExponent_ = 0.0;
    double diffPressureCoefficient_ = 0.0;
    std::shared_ptr<cQty> hydraulicDiameter_;
    std::shared_ptr<cQty> effectiveSurfaceArea_;
    std::shared_ptr<cWater> concentrateStream_;
    std::shared_ptr<cWater> permeateStream_;
    std::shared_ptr<cWater> feedStream_;
    double pwtId_ = 0.0;
    double pwtLength_ = 0.0;
    double interConnId_ = 0.0;
    double interConnLength_ = 0.0;
    double adapterId_ = 0.0;
    double adapterLength_ = 0.0;
    double permOutletId_ = 0.0;
    double avgLengthFactor_ = 0.0;
};

// The membrane of an element: A value, three B-value lists and their corrections.
class cMembrane : public ModelObject {
public:
    // Plain stored values, get before let.
    double initial_performance_factor() const;
    void initial_performance_factor(double value);
    double pressure_limit() const;
    void pressure_limit(double value);
    double PercentPolySulfoneSolids() const;
    void PercentPolySulfoneSolids(double value);
    std::int16_t MgIndex() const;
    void MgIndex(std::int16_t value);
    std::int16_t CaIndex() const;
    void CaIndex(std::int16_t value);
    std::int16_t NaIndex() const;
    void NaIndex(std::int16_t value);
    double fouling_factor() const;
    void fouling_factor(double value);
    double leakage_factor() const;
    void leakage_factor(double value);
    double BVal_pH_CO_A() const;
    void BVal_pH_CO_A(double value);
    double BVal_pH_CO_B() const;
    void BVal_pH_CO_B(double value);
    double BVal_pH_CO_C() const;
    void BVal_pH_CO_C(double value);
    double BVal_pH_CO_D() const;
    void BVal_pH_CO_D(double value);
    double BVal_pH_CO_E() const;
    void BVal_pH_CO_E(double value);
    double BVal_pH_CO_F() const;
    void BVal_pH_CO_F(double value);
    double BVal_pH_CO_G() const;
    void BVal_pH_CO_G(double value);
    std::int32_t BVal_pH_CO_CalcType() const;     // form of the pH correction of the B values
    void BVal_pH_CO_CalcType(std::int32_t value);
    double A_TCF_Factor_Lo() const;
    void A_TCF_Factor_Lo(double value);
    double A_TCF_Factor_Hi() const;
    void A_TCF_Factor_Hi(double value);
    double B_TCF_Factor_Lo() const;
    void B_TCF_Factor_Lo(double value);
    double B_TCF_Factor_Hi() const;
    void B_TCF_Factor_Hi(double value);
    // Properties.
    void MiscCheck(std::int16_t value);
    std::int16_t MiscCheck() const;
    void CanCalcPhos(std::int16_t value);
    std::int16_t CanCalcPhos() const;
    void CanCalcBoron(std::int16_t value);
    std::int16_t CanCalcBoron() const;
    void A_value(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> A_value();              // water permeability; created on first read
    void B_value_Ca_stream(std::shared_ptr<colBValues> value);
    std::shared_ptr<colBValues> B_value_Ca_stream();
    void B_value_Mg_stream(std::shared_ptr<colBValues> value);
    std::shared_ptr<colBValues> B_value_Mg_stream();
    void B_value_Na_stream(std::shared_ptr<colBValues> value);
    std::shared_ptr<colBValues> B_value_Na_stream();
    void MTypeCode(std::string value);            // key of the membrane data and B values
    const std::string& MTypeCode() const;
    void MType(std::string value);
    const std::string& MType() const;
    void ID(std::int16_t value);
    std::int16_t ID() const;

private:
    double initialPerformanceFactor_ = 0.0;
    double pressureLimit_ = 0.0;
    double percentPolySulfoneSolids_ = 0.0;
    std::int16_t mgIndex_ = 0;
    std::int16_t caIndex_ = 0;
    std::int16_t naIndex_ = 0;
    double foulingFactor_ = 0.0;
    double leakageFactor_ = 0.0;
    double bValPhCoA_ = 0.0, bValPhCoB_ = 0.0, bValPhCoC_ = 0.0, bValPhCoD_ = 0.0;
    double bValPhCoE_ = 0.0, bValPhCoF_ = 0.0, bValPhCoG_ = 0.0;
    std::int32_t bValPhCoCalcType_ = 0;
    double aTcfFactorLo_ = 0.0, aTcfFactorHi_ = 0.0, bTcfFactorLo_ = 0.0, bTcfFactorHi_ = 0.0;
    std::int16_t miscCheck_ = 0;
    std::int16_t canCalcPhos_ = 0;
    std::int16_t canCalcBoron_ = 0;
    std::shared_ptr<cQty> aValue_;
    std::shared_ptr<colBValues> bValueCaStream_;
    std::shared_ptr<colBValues> bValueMgStream_;
    std::shared_ptr<colBValues> bValueNaStream_;
    std::string mTypeCode_;
    std::string mType_;
    std::int16_t id_ = 0;
};

// One salt permeability (B value) of a membrane.
class cBValue : public ModelObject {
public:
    void Qty(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> Qty();                  // the value with its unit; created on first read
    void Component(std::shared_ptr<cComponent> value);
    std::shared_ptr<cComponent> Component();      // created on first read
    void ID(std::int32_t value);
    std::int32_t ID() const;

private:
    std::shared_ptr<cQty> qty_;
    std::shared_ptr<cComponent> component_;
    std::int32_t id_ = 0;
};

}  // namespace drev::model
