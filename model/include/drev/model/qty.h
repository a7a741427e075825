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
    void CV(double value);                 // a further number; unit lists keep the conversion factor here
    double CV() const;
    void Unit_Index(std::int16_t value);   // position of the unit in its category (flow: 1 gpm, 2 gpd, 3 m3/h, 4 m3/d)
    std::int16_t Unit_Index() const;
    void ID(std::int32_t value);
    std::int32_t ID() const;
    void Value(double value);              // in the unit named by Unit_Index and Unit
    double Value() const;
    void Unit(std::string value);          // the unit's text as shown to the user
    const std::string& Unit() const;

private:
    double cv_ = 0.0;
    std::int16_t unitIndex_ = 0;
    std::int32_t id_ = 0;
    double value_ = 0.0;
    std::string unit_;
};

// A rectangle of the flow diagram; all four fields start at 0.
class cRect : public ModelObject {
public:
    void Height(float value);
    float Height() const;
    void Width(float value);
    float Width() const;
    void top(float value);
    float top() const;
    void Left(float value);
    float Left() const;

private:
    float height_ = 0.0F;
    float width_ = 0.0F;
    float top_ = 0.0F;
    float left_ = 0.0F;
};

// One entry of a description list (a chemical, a unit set, a product, a language).
class cDesc : public ModelObject {
public:
    cDesc();   // Descs: a new, empty collection

    void RName(std::string value);
    const std::string& RName() const;
    // Further texts of the entry; made by the constructor: get returns what is stored,
    // an empty reference after a caller set one.
    void Descs(std::shared_ptr<TextCollection> value);
    std::shared_ptr<TextCollection> Descs();
    void ID(std::int32_t value);
    std::int32_t ID() const;

private:
    std::string rname_;
    std::shared_ptr<TextCollection> descs_;
    std::int32_t id_ = 0;
};

// The solubility data of one sparingly soluble salt (plain stored values, get first).
class cSpareSalt : public ModelObject {
public:
    const std::string& SaltName() const;   // also its key in a colSpareSalts
    void SaltName(std::string value);
    double A_KSP() const;
    void A_KSP(double value);
    double B_KSP() const;
    void B_KSP(double value);
    double C_KSP() const;
    void C_KSP(double value);
    double SafetyFactor() const;
    void SafetyFactor(double value);

private:
    std::string saltName_;
    double aKsp_ = 0.0;
    double bKsp_ = 0.0;
    double cKsp_ = 0.0;
    double safetyFactor_ = 0.0;
};

// A postal address; all fields start empty.
class cAddress : public ModelObject {
public:
    void Postal_Code(std::string value);
    const std::string& Postal_Code() const;
    void Country(std::string value);
    const std::string& Country() const;
    void State_Province(std::string value);
    const std::string& State_Province() const;
    void City(std::string value);
    const std::string& City() const;
    void Line2(std::string value);
    const std::string& Line2() const;
    void Line1(std::string value);
    const std::string& Line1() const;

private:
    std::string postalCode_, country_, stateProvince_, city_, line2_, line1_;
};

// The person who prepared a project.
class cPerson : public ModelObject {
public:
    void Company(std::string value);
    const std::string& Company() const;
    void UID(std::string value);
    const std::string& UID() const;
    void Address(std::shared_ptr<cAddress> value);
    std::shared_ptr<cAddress> Address();            // created on first read
    void E_Mail2(std::string value);
    const std::string& E_Mail2() const;
    void E_Mail1(std::string value);
    const std::string& E_Mail1() const;
    void FAX(std::string value);
    const std::string& FAX() const;
    void Phone_Private(std::string value);
    const std::string& Phone_Private() const;
    void Phone_Office(std::string value);
    const std::string& Phone_Office() const;
    void Phone_Mobile(std::string value);
    const std::string& Phone_Mobile() const;
    void Title(std::string value);
    const std::string& Title() const;
    void PersonName(std::string value);
    const std::string& PersonName() const;

private:
    std::string company_, uid_;
    std::shared_ptr<cAddress> address_;
    std::string eMail2_, eMail1_, fax_, phonePrivate_, phoneOffice_, phoneMobile_, title_, personName_;
};

// The water-tank symbol of a system's diagram.
class cTank : public ModelObject {
public:
    cTank();   // Waters, Coordinate and pos made here; gets return what is stored

    void Waters(std::shared_ptr<WaterCollection> value);
    std::shared_ptr<WaterCollection> Waters();
    void Coordinate(std::shared_ptr<cRect> value);
    std::shared_ptr<cRect> Coordinate();
    void pos(std::shared_ptr<cRect> value);
    std::shared_ptr<cRect> pos();

private:
    std::shared_ptr<WaterCollection> waters_;
    std::shared_ptr<cRect> coordinate_;
    std::shared_ptr<cRect> pos_;
};

// The softener symbol of a system's diagram.
class cSoftener : public ModelObject {
public:
    cSoftener();   // Coordinate and pos made here; gets return what is stored

    void Coordinate(std::shared_ptr<cRect> value);
    std::shared_ptr<cRect> Coordinate();
    void pos(std::shared_ptr<cRect> value);
    std::shared_ptr<cRect> pos();

private:
    std::shared_ptr<cRect> coordinate_;
    std::shared_ptr<cRect> pos_;
};

}  // namespace drev::model
