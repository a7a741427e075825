#pragma once
// Construction data of one element product: feed-channel geometry and hydraulic
// coefficients, membrane area and bypass, and the permeate tube and its connectors.
// A plain record: nothing here computes or checks. Every value is 0 (ID empty) until
// the system-document reader fills it; a value the document lacks stays 0.
#include <string>

namespace drev::engine {

class ElementType {
public:
    double Bypass_Flow_Factor = 0;        // fraction of the element feed bypassing the membrane
    double Polarization_Exponent = 0;     // Reynolds exponent of the polarization correlation
    double Polarization_Coefficient = 0;  // coefficient of that correlation
    double Pressure_Drop_Exponent = 0;    // Reynolds exponent of the feed-channel friction
    double Pressure_Drop_Coefficient = 0; // coefficient of that correlation
    double Path_Length = 0;               // length of the feed path through the element
    double Leaf_Length = 0;               // length of one membrane leaf
    double Brine_Thickness = 0;           // feed-channel height; hydraulic diameter is twice it
    double Hydraulic_Diameter = 0;        // stored only; no calculation reads it
    double Effective_Surface_Area = 0;    // active membrane area of one element, m²
    std::string ID;                       // element-type name, its key in the type list
    double PWTID = 0;                     // permeate tube inner diameter, in
    double PWTLength = 0;                 // one element's stretch of permeate tube, in
    double InterConnID = 0;               // interconnector inner diameter, in
    double InterConnLength = 0;           // interconnector length, unit of InterConnID
    double AdapterID = 0;                 // permeate-outlet adapter inner diameter, in
    double AdapterLength = 0;             // adapter length, unit of AdapterID
    double PermOutletID = 0;              // vessel permeate outlet inner diameter, in
    double AvgLengthFactor = 0;           // tube-flow factor; 0 switches permeate-side losses off
};

}  // namespace drev::engine
