// Water, solute, component and scaling pair (the chemistry members are in chemistry/).
#include <memory>
#include <string>
#include <utility>

#include "drev/model/collections.h"
#include "drev/model/qty.h"
#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/model/water.h"
#include "first_read.h"

namespace drev::model {

// ---- cWater ----

void cWater::IonStrength(double value) { ionStrength_ = value; }
void cWater::StiffDavis(double value) { stiffDavis_ = value; }
double cWater::StiffDavis() const { return stiffDavis_; }
void cWater::Equi_CO2(double value) { equiCO2_ = value; }
double cWater::Equi_CO2() const { return equiCO2_; }
void cWater::Lsi(double value) { lsi_ = value; }
double cWater::Lsi() const { return lsi_; }
double cWater::AddBalanceIon() const { return addBalanceIon_; }
void cWater::FeedNum(std::int16_t value) { feedNum_ = value; }
std::int16_t cWater::FeedNum() const { return feedNum_; }
void cWater::TDS(std::shared_ptr<cQty> value) { tds_ = std::move(value); }
void cWater::ID(std::int16_t value) { id_ = value; }
std::int16_t cWater::ID() const { return id_; }
void cWater::Feeding_Fraction(float value) { feedingFraction_ = value; }
float cWater::Feeding_Fraction() const { return feedingFraction_; }
void cWater::Solute_Count(std::int32_t value) { soluteCount_ = value; }
void cWater::pH(double value) { pH_ = value; }
double cWater::pH() const { return pH_; }
void cWater::Temperature(std::shared_ptr<cQty> value) { temperature_ = std::move(value); }
std::shared_ptr<cQty> cWater::Temperature() { return firstRead(temperature_); }
void cWater::Flow(std::shared_ptr<cQty> value) { flow_ = std::move(value); }
std::shared_ptr<cQty> cWater::Flow() { return firstRead(flow_); }
void cWater::Pressure(std::shared_ptr<cQty> value) { pressure_ = std::move(value); }
std::shared_ptr<cQty> cWater::Pressure() { return firstRead(pressure_); }
void cWater::Water_Type(std::string value) { waterType_ = std::move(value); }
const std::string& cWater::Water_Type() const { return waterType_; }
void cWater::Impurities(std::shared_ptr<colSolutes> value) { impurities_ = std::move(value); }
std::shared_ptr<colSolutes> cWater::Impurities() { return firstRead(impurities_); }
void cWater::SaturatedChems(std::shared_ptr<colSolutes> value) { saturatedChems_ = std::move(value); }
std::shared_ptr<colSolutes> cWater::SaturatedChems() { return firstRead(saturatedChems_); }
void cWater::Warnings(std::shared_ptr<TextCollection> value) { warnings_ = std::move(value); }
std::shared_ptr<TextCollection> cWater::Warnings() { return firstRead(warnings_); }
std::shared_ptr<cQty> cWater::OsmoticPressure() { return firstRead(osmoticPressure_); }
void cWater::OsmoticPressure(std::shared_ptr<cQty> value) { osmoticPressure_ = std::move(value); }

// ---- cSolute ----

void cSolute::Equiv_Conc(std::shared_ptr<cQty> value) { equivConc_ = std::move(value); }
std::shared_ptr<cQty> cSolute::Equiv_Conc() { return firstRead(equivConc_); }
void cSolute::Balance_Conc(std::shared_ptr<cQty> value) { balanceConc_ = std::move(value); }
std::shared_ptr<cQty> cSolute::Balance_Conc() { return firstRead(balanceConc_); }
void cSolute::CACO3_Factor(double value) { caco3Factor_ = value; }
double cSolute::CACO3_Factor() const { return caco3Factor_; }
void cSolute::Ion_Strength_Factor(double value) { ionStrengthFactor_ = value; }
double cSolute::Ion_Strength_Factor() const { return ionStrengthFactor_; }
void cSolute::Concentration(std::shared_ptr<cQty> value) { concentration_ = std::move(value); }
std::shared_ptr<cQty> cSolute::Concentration() { return firstRead(concentration_); }
void cSolute::Component(std::shared_ptr<cComponent> value) { component_ = std::move(value); }
std::shared_ptr<cComponent> cSolute::Component() { return firstRead(component_); }

// ---- cComponent ----

void cComponent::DataEntry(std::uint8_t value) { dataEntry_ = value; }
std::uint8_t cComponent::DataEntry() const { return dataEntry_; }
void cComponent::Short_Name(std::string value) { shortName_ = std::move(value); }
const std::string& cComponent::Short_Name() const { return shortName_; }
void cComponent::DiffusionCnst(double value) { diffusionCnst_ = value; }
double cComponent::DiffusionCnst() const { return diffusionCnst_; }
void cComponent::ID(std::int16_t value) { id_ = value; }
std::int16_t cComponent::ID() const { return id_; }
void cComponent::WM(std::shared_ptr<cQty> value) { wm_ = std::move(value); }
std::shared_ptr<cQty> cComponent::WM() { return firstRead(wm_); }
void cComponent::Charge(std::int16_t value) { charge_ = value; }
std::int16_t cComponent::Charge() const { return charge_; }
void cComponent::C_Name(std::string value) { cName_ = std::move(value); }
const std::string& cComponent::C_Name() const { return cName_; }

// ---- cScaling ----

void cScaling::Reject(std::shared_ptr<cWater> value) { reject_ = std::move(value); }
std::shared_ptr<cWater> cScaling::Reject() { return firstRead(reject_); }
void cScaling::AdjustedFeed(std::shared_ptr<cWater> value) { adjustedFeed_ = std::move(value); }
std::shared_ptr<cWater> cScaling::AdjustedFeed() { return firstRead(adjustedFeed_); }

// ---- cWater: look-ups ----

// Nothing fills the solute array this member reads, so every position is out of range.
std::shared_ptr<cSolute> cWater::Solute(std::int16_t /*i*/) { raise(err::SubscriptOutOfRange); }

namespace {

// The text without the blanks, tabs, carriage returns and line feeds at its ends, as trim
// gives it, without a copy: the solutes are searched by name many times per water.
std::string_view trimmedView(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::int16_t cWater::fdSoluteIndex(const std::string& s) {
    const std::string_view wanted = trimmedView(s);
    std::int32_t position = 0;
    for (const auto& solute : *Impurities()) {
        ++position;
        if (equalsIgnoreCase(trimmedView(solute->Component()->Short_Name()), wanted)) return ToInteger16(position);
    }
    return -1;
}

std::int32_t cWater::Solute_Count() {
    if (soluteCount_ == 0 && impurities_) soluteCount_ = impurities_->Count();
    return soluteCount_;
}

}  // namespace drev::model
