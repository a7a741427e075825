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
    Property<double> ByPassFlowFactor;            // share of the feed that bypasses the membrane
    Property<std::string> ProdName;               // product name of the element
    Property<double> PolarizationExponent;
    Property<double> PolarizationCoefficient;
    Property<double> PressDropExponent;
    Property<double> PressDropCoefficient;
    FirstRead<cQty> pathLength;                   // feed path length
    FirstRead<cQty> brineThickness;               // feed channel thickness
    Property<std::string> Ele_Type;               // key of the element geometry data
    FirstRead<cMembrane> Membrane;
    Property<std::int16_t> ID;
    Property<std::int32_t> Control_ID;
    FirstRead<cRect> Coordinate;
    FirstRead<cQty> Leaf_Length;
    FirstRead<cRect> pos;
    FirstRead<cQty> pressure_limit;
    Property<double> Diff_Pressure_Exponent;
    Property<double> Diff_Pressure_Coefficient;
    FirstRead<cQty> Hydraulic_Diameter;
    FirstRead<cQty> Effective_Surface_Area;       // active membrane area
    FirstRead<cWater> Concentrate_Stream;
    FirstRead<cWater> permeate_stream;
    FirstRead<cWater> feed_stream;
    // Permeate side (no unit of their own).
    Property<double> PWTID;                       // inner diameter of the permeate tube
    Property<double> PWTLength;
    Property<double> InterConnID;
    Property<double> InterConnLength;
    Property<double> AdapterID;
    Property<double> AdapterLength;
    Property<double> PermOutletID;
    Property<double> AvgLengthFactor;
};

// The membrane of an element: A value, three B-value lists and their corrections.
class cMembrane : public ModelObject {
public:
    Property<double> initial_performance_factor;
    Property<double> pressure_limit;
    Property<double> PercentPolySulfoneSolids;
    Property<std::int16_t> MgIndex;
    Property<std::int16_t> CaIndex;
    Property<std::int16_t> NaIndex;
    Property<double> fouling_factor;
    Property<double> leakage_factor;
    Property<double> BVal_pH_CO_A;
    Property<double> BVal_pH_CO_B;
    Property<double> BVal_pH_CO_C;
    Property<double> BVal_pH_CO_D;
    Property<double> BVal_pH_CO_E;
    Property<double> BVal_pH_CO_F;
    Property<double> BVal_pH_CO_G;
    Property<std::int32_t> BVal_pH_CO_CalcType;   // form of the pH correction of the B values
    Property<double> A_TCF_Factor_Lo;
    Property<double> A_TCF_Factor_Hi;
    Property<double> B_TCF_Factor_Lo;
    Property<double> B_TCF_Factor_Hi;
    // Properties.
    Property<std::int16_t> MiscCheck;
    Property<std::int16_t> CanCalcPhos;
    Property<std::int16_t> CanCalcBoron;
    FirstRead<cQty> A_value;                      // water permeability
    FirstRead<colBValues> B_value_Ca_stream;
    FirstRead<colBValues> B_value_Mg_stream;
    FirstRead<colBValues> B_value_Na_stream;
    Property<std::string> MTypeCode;              // key of the membrane data and B values
    Property<std::string> MType;
    Property<std::int16_t> ID;
};

// One salt permeability (B value) of a membrane.
class cBValue : public ModelObject {
public:
    FirstRead<cQty> Qty;                          // the value with its unit
    FirstRead<cComponent> Component;
    Property<std::int32_t> ID;
};

}  // namespace drev::model
