#pragma once
// Quantities and descriptors: the small value classes that the larger classes hold.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/types.h"

namespace drev::model {

// A number with its unit. It never converts itself: changing Unit_Index or Unit leaves
// Value unchanged. A new quantity holds 0, 0, 0, 0 and the empty text.
class cQty : public ModelObject {
public:
    Property<double> CV;                          // a further number; unit lists keep the conversion factor here
    Property<std::int16_t> Unit_Index;            // position of the unit in its category (flow: 1 gpm, 2 gpd, 3 m3/h, 4 m3/d)
    Property<std::int32_t> ID;
    Property<double> Value;                       // in the unit named by Unit_Index and Unit
    Property<std::string> Unit;                   // the unit's text as shown to the user
};

// A rectangle of the flow diagram; all four fields start at 0.
class cRect : public ModelObject {
public:
    Property<float> Height;
    Property<float> Width;
    Property<float> top;
    Property<float> Left;
};

// One entry of a description list (a chemical, a unit set, a product, a language).
class cDesc : public ModelObject {
public:
    cDesc();   // Descs: a new, empty collection

    Property<std::string> RName;
    // Further texts of the entry; made by the constructor: get returns what is stored,
    // an empty reference after a caller set one.
    Held<TextCollection> Descs;
    Property<std::int32_t> ID;
};

// The solubility data of one sparingly soluble salt (plain stored values).
class cSpareSalt : public ModelObject {
public:
    Property<std::string> SaltName;               // also its key in a colSpareSalts
    Property<double> A_KSP;
    Property<double> B_KSP;
    Property<double> C_KSP;
    Property<double> SafetyFactor;
};

// A postal address; all fields start empty.
class cAddress : public ModelObject {
public:
    Property<std::string> Postal_Code;
    Property<std::string> Country;
    Property<std::string> State_Province;
    Property<std::string> City;
    Property<std::string> Line2;
    Property<std::string> Line1;
};

// The person who prepared a project.
class cPerson : public ModelObject {
public:
    Property<std::string> Company;
    Property<std::string> UID;
    FirstRead<cAddress> Address;
    Property<std::string> E_Mail2;
    Property<std::string> E_Mail1;
    Property<std::string> FAX;
    Property<std::string> Phone_Private;
    Property<std::string> Phone_Office;
    Property<std::string> Phone_Mobile;
    Property<std::string> Title;
    Property<std::string> PersonName;
};

// The water-tank symbol of a system's diagram.
class cTank : public ModelObject {
public:
    cTank();   // Waters, Coordinate and pos made here; gets return what is stored

    Held<WaterCollection> Waters;
    Held<cRect> Coordinate;
    Held<cRect> pos;
};

// The softener symbol of a system's diagram.
class cSoftener : public ModelObject {
public:
    cSoftener();   // Coordinate and pos made here; gets return what is stored

    Held<cRect> Coordinate;
    Held<cRect> pos;
};

}  // namespace drev::model
