// Quantities and descriptors.
#include <memory>
#include <string>
#include <utility>

#include "drev/model/collections.h"
#include "drev/model/qty.h"
#include "first_read.h"

namespace drev::model {

// ---- cQty ----

void cQty::CV(double value) { cv_ = value; }
double cQty::CV() const { return cv_; }
void cQty::Unit_Index(std::int16_t value) { unitIndex_ = value; }
std::int16_t cQty::Unit_Index() const { return unitIndex_; }
void cQty::ID(std::int32_t value) { id_ = value; }
std::int32_t cQty::ID() const { return id_; }
void cQty::Value(double value) { value_ = value; }
double cQty::Value() const { return value_; }
void cQty::Unit(std::string value) { unit_ = std::move(value); }
const std::string& cQty::Unit() const { return unit_; }

// ---- cRect ----

void cRect::Height(float value) { height_ = value; }
float cRect::Height() const { return height_; }
void cRect::Width(float value) { width_ = value; }
float cRect::Width() const { return width_; }
void cRect::top(float value) { top_ = value; }
float cRect::top() const { return top_; }
void cRect::Left(float value) { left_ = value; }
float cRect::Left() const { return left_; }

// ---- cDesc ----

void cDesc::RName(std::string value) { rname_ = std::move(value); }
const std::string& cDesc::RName() const { return rname_; }
void cDesc::Descs(std::shared_ptr<TextCollection> value) { descs_ = std::move(value); }
std::shared_ptr<TextCollection> cDesc::Descs() { return descs_; }
void cDesc::ID(std::int32_t value) { id_ = value; }
std::int32_t cDesc::ID() const { return id_; }

// ---- cSpareSalt ----

const std::string& cSpareSalt::SaltName() const { return saltName_; }
void cSpareSalt::SaltName(std::string value) { saltName_ = std::move(value); }
double cSpareSalt::A_KSP() const { return aKsp_; }
void cSpareSalt::A_KSP(double value) { aKsp_ = value; }
double cSpareSalt::B_KSP() const { return bKsp_; }
void cSpareSalt::B_KSP(double value) { bKsp_ = value; }
double cSpareSalt::C_KSP() const { return cKsp_; }
void cSpareSalt::C_KSP(double value) { cKsp_ = value; }
double cSpareSalt::SafetyFactor() const { return safetyFactor_; }
void cSpareSalt::SafetyFactor(double value) { safetyFactor_ = value; }

// ---- cAddress ----

void cAddress::Postal_Code(std::string value) { postalCode_ = std::move(value); }
const std::string& cAddress::Postal_Code() const { return postalCode_; }
void cAddress::Country(std::string value) { country_ = std::move(value); }
const std::string& cAddress::Country() const { return country_; }
void cAddress::State_Province(std::string value) { stateProvince_ = std::move(value); }
const std::string& cAddress::State_Province() const { return stateProvince_; }
void cAddress::City(std::string value) { city_ = std::move(value); }
const std::string& cAddress::City() const { return city_; }
void cAddress::Line2(std::string value) { line2_ = std::move(value); }
const std::string& cAddress::Line2() const { return line2_; }
void cAddress::Line1(std::string value) { line1_ = std::move(value); }
const std::string& cAddress::Line1() const { return line1_; }

// ---- cPerson ----

void cPerson::Company(std::string value) { company_ = std::move(value); }
const std::string& cPerson::Company() const { return company_; }
void cPerson::UID(std::string value) { uid_ = std::move(value); }
const std::string& cPerson::UID() const { return uid_; }
void cPerson::Address(std::shared_ptr<cAddress> value) { address_ = std::move(value); }
std::shared_ptr<cAddress> cPerson::Address() { return firstRead(address_); }
void cPerson::E_Mail2(std::string value) { eMail2_ = std::move(value); }
const std::string& cPerson::E_Mail2() const { return eMail2_; }
void cPerson::E_Mail1(std::string value) { eMail1_ = std::move(value); }
const std::string& cPerson::E_Mail1() const { return eMail1_; }
void cPerson::FAX(std::string value) { fax_ = std::move(value); }
const std::string& cPerson::FAX() const { return fax_; }
void cPerson::Phone_Private(std::string value) { phonePrivate_ = std::move(value); }
const std::string& cPerson::Phone_Private() const { return phonePrivate_; }
void cPerson::Phone_Office(std::string value) { phoneOffice_ = std::move(value); }
const std::string& cPerson::Phone_Office() const { return phoneOffice_; }
void cPerson::Phone_Mobile(std::string value) { phoneMobile_ = std::move(value); }
const std::string& cPerson::Phone_Mobile() const { return phoneMobile_; }
void cPerson::Title(std::string value) { title_ = std::move(value); }
const std::string& cPerson::Title() const { return title_; }
void cPerson::PersonName(std::string value) { personName_ = std::move(value); }
const std::string& cPerson::PersonName() const { return personName_; }

// ---- cTank ----

void cTank::Waters(std::shared_ptr<WaterCollection> value) { waters_ = std::move(value); }
std::shared_ptr<WaterCollection> cTank::Waters() { return waters_; }
void cTank::Coordinate(std::shared_ptr<cRect> value) { coordinate_ = std::move(value); }
std::shared_ptr<cRect> cTank::Coordinate() { return coordinate_; }
void cTank::pos(std::shared_ptr<cRect> value) { pos_ = std::move(value); }
std::shared_ptr<cRect> cTank::pos() { return pos_; }

// ---- cSoftener ----

void cSoftener::Coordinate(std::shared_ptr<cRect> value) { coordinate_ = std::move(value); }
std::shared_ptr<cRect> cSoftener::Coordinate() { return coordinate_; }
void cSoftener::pos(std::shared_ptr<cRect> value) { pos_ = std::move(value); }
std::shared_ptr<cRect> cSoftener::pos() { return pos_; }

// ---- constructors ----

cDesc::cDesc() : descs_(std::make_shared<TextCollection>()) {}

cTank::cTank()
    : waters_(std::make_shared<WaterCollection>()),
      coordinate_(std::make_shared<cRect>()),
      pos_(std::make_shared<cRect>()) {}

cSoftener::cSoftener() : coordinate_(std::make_shared<cRect>()), pos_(std::make_shared<cRect>()) {}

}  // namespace drev::model
