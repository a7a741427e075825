// Case (the case calculations are in chemistry/).
#include <memory>
#include <string>
#include <utility>

#include "drev/model/collections.h"
#include "drev/model/projitem.h"
#include "drev/model/qty.h"
#include "drev/model/system.h"
#include "drev/model/water.h"
#include "first_read.h"

namespace drev::model {

// ---- cDREVProjItem ----

OleDate cDREVProjItem::DateLastUpdated() const { return dateLastUpdated_; }
// Setter and getter share one name throughout; the argument alone picks the setter.
void cDREVProjItem::DateLastUpdated(OleDate value) { dateLastUpdated_ = value; }
void cDREVProjItem::EnterIons(bool value) { enterIons_ = value; }
bool cDREVProjItem::EnterIons() const { return enterIons_; }
void cDREVProjItem::ScalingRecovery(double value) { scalingRecovery_ = value; }
double cDREVProjItem::ScalingRecovery() const { return scalingRecovery_; }
// The text is taken by value and moved into the field, so a temporary is not copied again.
void cDREVProjItem::ResultFileName(std::string value) { resultFileName_ = std::move(value); }
// Gives a reference to the field itself: it shows later changes and must not outlive the case.
const std::string& cDREVProjItem::ResultFileName() const { return resultFileName_; }
void cDREVProjItem::ResultOverviewFileName(std::string value) { resultOverviewFileName_ = std::move(value); }
const std::string& cDREVProjItem::ResultOverviewFileName() const { return resultOverviewFileName_; }
void cDREVProjItem::ScalingMembrane(std::int16_t value) { scalingMembrane_ = value; }
std::int16_t cDREVProjItem::ScalingMembrane() const { return scalingMembrane_; }
void cDREVProjItem::ScalingAcidWater(bool value) { scalingAcidWater_ = value; }
bool cDREVProjItem::ScalingAcidWater() const { return scalingAcidWater_; }
void cDREVProjItem::SmallCommercial(std::int16_t value) { smallCommercial_ = value; }
std::int16_t cDREVProjItem::SmallCommercial() const { return smallCommercial_; }
void cDREVProjItem::ScalingType(std::int16_t value) { scalingType_ = value; }
std::int16_t cDREVProjItem::ScalingType() const { return scalingType_; }
// Storing null empties the field, and the next read then makes a new quantity.
void cDREVProjItem::AcidAdded(std::shared_ptr<cQty> value) { acidAdded_ = std::move(value); }
// Not const, because the read may fill the field. The caller shares the stored object, so a change
// made through the result reaches the case without a call of the setter.
std::shared_ptr<cQty> cDREVProjItem::AcidAdded() { return firstRead(acidAdded_); }
void cDREVProjItem::Dosing_Chem(std::shared_ptr<cDesc> value) { dosingChem_ = std::move(value); }
std::shared_ptr<cDesc> cDREVProjItem::Dosing_Chem() { return firstRead(dosingChem_); }
void cDREVProjItem::Fed_Rejected(std::shared_ptr<cWater> value) { fedRejected_ = std::move(value); }
std::shared_ptr<cWater> cDREVProjItem::Fed_Rejected() { return firstRead(fedRejected_); }
void cDREVProjItem::Fed_Adjusted(std::shared_ptr<cWater> value) { fedAdjusted_ = std::move(value); }
std::shared_ptr<cWater> cDREVProjItem::Fed_Adjusted() { return firstRead(fedAdjusted_); }
void cDREVProjItem::Note(std::string value) { note_ = std::move(value); }
const std::string& cDREVProjItem::Note() const { return note_; }
void cDREVProjItem::Balance_Chem(std::shared_ptr<cDesc> value) { balanceChem_ = std::move(value); }
std::shared_ptr<cDesc> cDREVProjItem::Balance_Chem() { return firstRead(balanceChem_); }
void cDREVProjItem::System(std::shared_ptr<cDREVSys> value) { system_ = std::move(value); }
// On an empty field this builds a whole system, since the constructor of cDREVSys also makes its
// softener, tank, passes and blend flow.
std::shared_ptr<cDREVSys> cDREVProjItem::System() { return firstRead(system_); }
// Replaces the pointer only: a caller that fetched the earlier water keeps that one and no longer
// sees the case's blend.
void cDREVProjItem::WaterFed(std::shared_ptr<cWater> value) { waterFed_ = std::move(value); }
std::shared_ptr<cWater> cDREVProjItem::WaterFed() { return firstRead(waterFed_); }
void cDREVProjItem::WaterFeeds(std::shared_ptr<colStream> value) { waterFeeds_ = std::move(value); }
// Even a plain look creates the list, and that matters to CalWaterMixture: with no list it leaves
// WaterFed alone, while with an empty list it clears the solutes and sets pH 7 and temperature 0.
// Code that only wants to know whether feeds exist should not ask through this getter.
std::shared_ptr<colStream> cDREVProjItem::WaterFeeds() { return firstRead(waterFeeds_); }
void cDREVProjItem::Parent_ID(std::int32_t value) { parentId_ = value; }
std::int32_t cDREVProjItem::Parent_ID() const { return parentId_; }
void cDREVProjItem::ItemNum(std::int32_t value) { itemNum_ = value; }
// GetMaxCaseNum of the project compares these numbers, which are separate from a case's position
// in the list.
std::int32_t cDREVProjItem::ItemNum() const { return itemNum_; }
std::shared_ptr<colSpareSalts> cDREVProjItem::SpareSalts() { return firstRead(spareSalts_); }
void cDREVProjItem::SpareSalts(std::shared_ptr<colSpareSalts> value) { spareSalts_ = std::move(value); }

}  // namespace drev::model
