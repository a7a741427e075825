// Element, membrane and B value.
#include <memory>
#include <string>
#include <utility>

#include "drev/model/collections.h"
#include "drev/model/element.h"
#include "drev/model/qty.h"
#include "drev/model/water.h"
#include "first_read.h"

namespace drev::model {

// ---- cElement ----

void cElement::ByPassFlowFactor(double value) { byPassFlowFactor_ = value; }
double cElement::ByPassFlowFactor() const { return byPassFlowFactor_; }
// Taking the string by value and moving it in lets a temporary pass through without a copy. It
// also means the element's own ProdName() can be handed back, because the argument is copied
// before the move touches the member.
void cElement::ProdName(std::string value) { prodName_ = std::move(value); }
// Returns a reference into the element, not a copy: it must not outlive the element, and text read
// through it changes with the next call of the setter. Copy the string to keep the old name.
const std::string& cElement::ProdName() const { return prodName_; }
void cElement::PolarizationExponent(double value) { polarizationExponent_ = value; }
double cElement::PolarizationExponent() const { return polarizationExponent_; }
void cElement::PolarizationCoefficient(double value) { polarizationCoefficient_ = value; }
double cElement::PolarizationCoefficient() const { return polarizationCoefficient_; }
// Stored apart from Diff_Pressure_Exponent and Diff_Pressure_Coefficient. Writing this pair leaves
// the other as it was, so a change meant for both has to be made through both pairs of setters.
void cElement::PressDropExponent(double value) { pressDropExponent_ = value; }
double cElement::PressDropExponent() const { return pressDropExponent_; }
void cElement::PressDropCoefficient(double value) { pressDropCoefficient_ = value; }
double cElement::PressDropCoefficient() const { return pressDropCoefficient_; }
// The element takes a share in the caller's quantity rather than a copy of its number, so a later
// change through the caller's pointer shows up here too. The quantity held before is released, and
// destroyed if nobody else holds it; a pointer read earlier keeps the old one alive but no longer
// follows the element.
void cElement::pathLength(std::shared_ptr<cQty> value) { pathLength_ = std::move(value); }
// Not const, unlike the number getters: the member itself goes through firstRead on the way out,
// so code that has only a const cElement cannot read it. The other getters that use firstRead
// follow the same rule.
std::shared_ptr<cQty> cElement::pathLength() { return firstRead(pathLength_); }
void cElement::brineThickness(std::shared_ptr<cQty> value) { brineThickness_ = std::move(value); }
std::shared_ptr<cQty> cElement::brineThickness() { return firstRead(brineThickness_); }
void cElement::Ele_Type(std::string value) { eleType_ = std::move(value); }
const std::string& cElement::Ele_Type() const { return eleType_; }
void cElement::Membrane(std::shared_ptr<cMembrane> value) { membrane_ = std::move(value); }
std::shared_ptr<cMembrane> cElement::Membrane() { return firstRead(membrane_); }
// Sixteen bits wide, so the range is -32768 to 32767. A larger number is narrowed before it gets
// here: 40000 would arrive as 40000 - 65536 = -25536. Control_ID has 32 bits and takes such a
// number unchanged.
void cElement::ID(std::int16_t value) { id_ = value; }
std::int16_t cElement::ID() const { return id_; }
void cElement::Control_ID(std::int32_t value) { controlId_ = value; }
std::int32_t cElement::Control_ID() const { return controlId_; }
void cElement::Coordinate(std::shared_ptr<cRect> value) { coordinate_ = std::move(value); }
std::shared_ptr<cRect> cElement::Coordinate() { return firstRead(coordinate_); }
void cElement::Leaf_Length(std::shared_ptr<cQty> value) { leafLength_ = std::move(value); }
std::shared_ptr<cQty> cElement::Leaf_Length() { return firstRead(leafLength_); }
// A rectangle of its own beside Coordinate: setting one does not move the other, unless the same
// cRect was handed to both setters.
void cElement::pos(std::shared_ptr<cRect> value) { pos_ = std::move(value); }
std::shared_ptr<cRect> cElement::pos() { return firstRead(pos_); }
// A quantity object here, while cMembrane::pressure_limit is a bare double. The two are stored
// independently, and assigning a membrane does not carry its limit over to the element.
void cElement::pressure_limit(std::shared_ptr<cQty> value) { pressureLimit_ = std::move(value); }
std::shared_ptr<cQty> cElement::pressure_limit() { return firstRead(pressureLimit_); }
void cElement::Diff_Pressure_Exponent(double value) { diffPressureExponent_ = value; }
double cElement::Diff_Pressure_Exponent() const { return diffPressureExponent_; }
void cElement::Diff_Pressure_Coefficient(double value) { diffPressureCoefficient_ = value; }
double cElement::Diff_Pressure_Coefficient() const { return diffPressureCoefficient_; }
void cElement::Hydraulic_Diameter(std::shared_ptr<cQty> value) { hydraulicDiameter_ = std::move(value); }
std::shared_ptr<cQty> cElement::Hydraulic_Diameter() { return firstRead(hydraulicDiameter_); }
void cElement::Effective_Surface_Area(std::shared_ptr<cQty> value) { effectiveSurfaceArea_ = std::move(value); }
std::shared_ptr<cQty> cElement::Effective_Surface_Area() { return firstRead(effectiveSurfaceArea_); }
// The stream is shared, not copied. If the same cWater is given to two of the three stream
// setters, the two are one water: a Rebalance() on it rewrites the pH and the carbonate and borate
// concentrations seen through both. Streams that must differ need separate cWater objects.
void cElement::Concentrate_Stream(std::shared_ptr<cWater> value) { concentrateStream_ = std::move(value); }
std::shared_ptr<cWater> cElement::Concentrate_Stream() { return firstRead(concentrateStream_); }
void cElement::permeate_stream(std::shared_ptr<cWater> value) { permeateStream_ = std::move(value); }
std::shared_ptr<cWater> cElement::permeate_stream() { return firstRead(permeateStream_); }
void cElement::feed_stream(std::shared_ptr<cWater> value) { feedStream_ = std::move(value); }
std::shared_ptr<cWater> cElement::feed_stream() { return firstRead(feedStream_); }
double cElement::PWTID() const { return pwtId_; }
// A bare double, unlike Leaf_Length and the other cQty members, so no unit is kept with the
// number. Writer and reader have to agree on the unit, and this holds for the other plain
// dimensions below as well.
void cElement::PWTID(double value) { pwtId_ = value; }
double cElement::PWTLength() const { return pwtLength_; }
void cElement::PWTLength(double value) { pwtLength_ = value; }
double cElement::InterConnID() const { return interConnId_; }
void cElement::InterConnID(double value) { interConnId_ = value; }
double cElement::InterConnLength() const { return interConnLength_; }
void cElement::InterConnLength(double value) { interConnLength_ = value; }
double cElement::AdapterID() const { return adapterId_; }
void cElement::AdapterID(double value) { adapterId_ = value; }
double cElement::AdapterLength() const { return adapterLength_; }
void cElement::AdapterLength(double value) { adapterLength_ = value; }
double cElement::PermOutletID() const { return permOutletId_; }
void cElement::PermOutletID(double value) { permOutletId_ = value; }
double cElement::AvgLengthFactor() const { return avgLengthFactor_; }
void cElement::AvgLengthFactor(double value) { avgLengthFactor_ = value; }

// ---- cMembrane ----

double cMembrane::initial_performance_factor() const { return initialPerformanceFactor_; }
void cMembrane::initial_performance_factor(double value) { initialPerformanceFactor_ = value; }
double cMembrane::pressure_limit() const { return pressureLimit_; }
void cMembrane::pressure_limit(double value) { pressureLimit_ = value; }
double cMembrane::PercentPolySulfoneSolids() const { return percentPolySulfoneSolids_; }
void cMembrane::PercentPolySulfoneSolids(double value) { percentPolySulfoneSolids_ = value; }
std::int16_t cMembrane::MgIndex() const { return mgIndex_; }
// Kept exactly as given, with no check against a collection. Replacing B_value_Mg_stream does not
// adjust this number, nor do the Ca and Na setters adjust theirs.
void cMembrane::MgIndex(std::int16_t value) { mgIndex_ = value; }
std::int16_t cMembrane::CaIndex() const { return caIndex_; }
void cMembrane::CaIndex(std::int16_t value) { caIndex_ = value; }
std::int16_t cMembrane::NaIndex() const { return naIndex_; }
void cMembrane::NaIndex(std::int16_t value) { naIndex_ = value; }
double cMembrane::fouling_factor() const { return foulingFactor_; }
void cMembrane::fouling_factor(double value) { foulingFactor_ = value; }
double cMembrane::leakage_factor() const { return leakageFactor_; }
void cMembrane::leakage_factor(double value) { leakageFactor_ = value; }
double cMembrane::BVal_pH_CO_A() const { return bValPhCoA_; }
// The seven values A to G are set one at a time, with nothing tying them together. Replacing a set
// takes all seven calls, otherwise values of the old set stay mixed with the new.
void cMembrane::BVal_pH_CO_A(double value) { bValPhCoA_ = value; }
double cMembrane::BVal_pH_CO_B() const { return bValPhCoB_; }
void cMembrane::BVal_pH_CO_B(double value) { bValPhCoB_ = value; }
double cMembrane::BVal_pH_CO_C() const { return bValPhCoC_; }
void cMembrane::BVal_pH_CO_C(double value) { bValPhCoC_ = value; }
double cMembrane::BVal_pH_CO_D() const { return bValPhCoD_; }
void cMembrane::BVal_pH_CO_D(double value) { bValPhCoD_ = value; }
double cMembrane::BVal_pH_CO_E() const { return bValPhCoE_; }
void cMembrane::BVal_pH_CO_E(double value) { bValPhCoE_ = value; }
double cMembrane::BVal_pH_CO_F() const { return bValPhCoF_; }
void cMembrane::BVal_pH_CO_F(double value) { bValPhCoF_ = value; }
double cMembrane::BVal_pH_CO_G() const { return bValPhCoG_; }
void cMembrane::BVal_pH_CO_G(double value) { bValPhCoG_ = value; }
std::int32_t cMembrane::BVal_pH_CO_CalcType() const { return bValPhCoCalcType_; }
// Changes only the type number; the values A to G stay as they were. When a new type needs other
// values, set them along with it.
void cMembrane::BVal_pH_CO_CalcType(std::int32_t value) { bValPhCoCalcType_ = value; }
double cMembrane::A_TCF_Factor_Lo() const { return aTcfFactorLo_; }
// The Lo and Hi factors are independent, and no order between them is enforced. The A pair and the
// B pair are separate too, so changing one has no effect on the other.
void cMembrane::A_TCF_Factor_Lo(double value) { aTcfFactorLo_ = value; }
double cMembrane::A_TCF_Factor_Hi() const { return aTcfFactorHi_; }
void cMembrane::A_TCF_Factor_Hi(double value) { aTcfFactorHi_ = value; }
double cMembrane::B_TCF_Factor_Lo() const { return bTcfFactorLo_; }
void cMembrane::B_TCF_Factor_Lo(double value) { bTcfFactorLo_ = value; }
double cMembrane::B_TCF_Factor_Hi() const { return bTcfFactorHi_; }
void cMembrane::B_TCF_Factor_Hi(double value) { bTcfFactorHi_ = value; }
// An integer, not a bool, so the exact value survives: -1 is read back as -1, where a bool would
// turn it into 1. A test for == 1 therefore misses other non-zero values. The same goes for
// CanCalcPhos and CanCalcBoron.
void cMembrane::MiscCheck(std::int16_t value) { miscCheck_ = value; }
std::int16_t cMembrane::MiscCheck() const { return miscCheck_; }
void cMembrane::CanCalcPhos(std::int16_t value) { canCalcPhos_ = value; }
std::int16_t cMembrane::CanCalcPhos() const { return canCalcPhos_; }
void cMembrane::CanCalcBoron(std::int16_t value) { canCalcBoron_ = value; }
std::int16_t cMembrane::CanCalcBoron() const { return canCalcBoron_; }
void cMembrane::A_value(std::shared_ptr<cQty> value) { aValue_ = std::move(value); }
std::shared_ptr<cQty> cMembrane::A_value() { return firstRead(aValue_); }
// The whole collection is swapped by pointer, and its members are not copied. Two membranes given
// the same collection share it, so a B value added or removed for one appears in the other.
void cMembrane::B_value_Ca_stream(std::shared_ptr<colBValues> value) { bValueCaStream_ = std::move(value); }
std::shared_ptr<colBValues> cMembrane::B_value_Ca_stream() { return firstRead(bValueCaStream_); }
void cMembrane::B_value_Mg_stream(std::shared_ptr<colBValues> value) { bValueMgStream_ = std::move(value); }
std::shared_ptr<colBValues> cMembrane::B_value_Mg_stream() { return firstRead(bValueMgStream_); }
void cMembrane::B_value_Na_stream(std::shared_ptr<colBValues> value) { bValueNaStream_ = std::move(value); }
std::shared_ptr<colBValues> cMembrane::B_value_Na_stream() { return firstRead(bValueNaStream_); }
void cMembrane::MTypeCode(std::string value) { mTypeCode_ = std::move(value); }
const std::string& cMembrane::MTypeCode() const { return mTypeCode_; }
void cMembrane::MType(std::string value) { mType_ = std::move(value); }
const std::string& cMembrane::MType() const { return mType_; }
void cMembrane::ID(std::int16_t value) { id_ = value; }
std::int16_t cMembrane::ID() const { return id_; }

// ---- cBValue ----

void cBValue::Qty(std::shared_ptr<cQty> value) { qty_ = std::move(value); }
std::shared_ptr<cQty> cBValue::Qty() { return firstRead(qty_); }
// The component is shared with whoever else holds it, so editing its data changes it for those
// holders as well. To point this B value at another component, assign a new pointer instead of
// altering the shared one.
void cBValue::Component(std::shared_ptr<cComponent> value) { component_ = std::move(value); }
std::shared_ptr<cComponent> cBValue::Component() { return firstRead(component_); }
// 32 bits wide, unlike the 16-bit ID of cElement and cMembrane; copying it into one of those can
// lose the upper bits.
void cBValue::ID(std::int32_t value) { id_ = value; }
std::int32_t cBValue::ID() const { return id_; }

}  // namespace drev::model
