// The water chemistry members of cWater: concentration bases and equivalents, ion totals,
// charge balance, ionic strength, TDS, dissociation constants, the carbonate gas
// equilibrium and pH, carbonate re-speciation and the rebalance solver.
// The formulas themselves are in chemistry.h; this file reads and writes the water.
// Sources: chemistry.h and dissociation_constants.cpp (published fits and fits of unknown
// source); the rules here are mass balances and the mass action of carbonic acid, no fitted
// numbers but the TDS rule of ReCalcTDSonScale (source unknown).
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "chemistry/chemistry.h"
#include "chemistry/water_chemistry.h"
#include "drev/base/checked.h"
#include "drev/base/constants.h"
#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/model/collections.h"
#include "drev/model/qty.h"
#include "drev/model/water.h"

namespace drev::model {

namespace chem = chemistry;

// ------------------------------------------------------------------ shared helpers

std::vector<chem::Ion> WaterChemistry::ions(cWater& water, Amount amount) {
    std::vector<chem::Ion> result;
    auto solutes = water.Impurities();
    result.reserve(static_cast<std::size_t>(solutes->Count()));
    for (const auto& solute : *solutes) {
        const double value = amount == Amount::Balanced ? solute->Balance_Conc()->Value()
                                                        : solute->Concentration()->Value();
        result.push_back({charge(*solute), molarMass(*solute), value});
    }
    return result;
}

double WaterChemistry::celsius(cWater& water) {
    auto t = water.Temperature();
    return chem::celsiusOf(t->Value(), t->Unit_Index());
}

double WaterChemistry::celsiusStrict(cWater& water) {
    auto t = water.Temperature();
    return chem::celsiusOfStrict(t->Value(), t->Unit_Index());
}

WaterChemistry::CarbonicConstants WaterChemistry::carbonicConstants(cWater& water, double celsius) {
    const double salinity = chem::carbonicSalinity(celsius, chem::chargeSum(ions(water)));
    return {chem::constantFromPK(chem::pK1Carbonic(celsius, salinity)),
            chem::constantFromPK(chem::pK2Carbonic(celsius, salinity))};
}

double WaterChemistry::pKaBoricAcid(cWater& water) {
    const double t = celsius(water);
    return chem::pKaBoricAcid(t, chem::chargeSum(ions(water)));
}

namespace {

[[noreturn]] void raiseMissingSpecies(std::string_view shortName) {
    raise(err::SubscriptOutOfRange, "The water has no \"" + std::string(shortName) + "\" solute.", "cWater");
}

}  // namespace

std::shared_ptr<cSolute> WaterChemistry::exactSpecies(cWater& water, std::string_view shortName) {
    std::shared_ptr<cSolute> found;
    for (const auto& solute : *water.Impurities())
        if (solute->Component()->Short_Name() == shortName) found = solute;
    if (!found) raiseMissingSpecies(shortName);
    return found;
}

std::shared_ptr<cSolute> WaterChemistry::foundSpecies(cWater& water, std::string_view shortName) {
    const std::int16_t position = water.fdSoluteIndex(std::string(shortName));
    if (position < 1) raiseMissingSpecies(shortName);
    return water.Impurities()->Item(position);
}

double WaterChemistry::molarMass(cSolute& solute) { return solute.Component()->WM()->Value(); }

int WaterChemistry::charge(cSolute& solute) { return solute.Component()->Charge(); }

std::shared_ptr<cSolute> WaterChemistry::newSolute(std::shared_ptr<cComponent> component,
                                                   double concentration, double balanced) {
    auto solute = std::make_shared<cSolute>();
    solute->Component(std::move(component));
    solute->Concentration()->Value(concentration);
    solute->Balance_Conc()->Value(balanced);
    return solute;
}

namespace {

// Sets a solute's concentration and balanced concentration to the same value [mg/L] and
// its equivalent concentration from it.
void setSpeciesAmount(cSolute& solute, double concentration) {
    solute.Concentration()->Value(concentration);
    solute.Balance_Conc()->Value(concentration);
    solute.Equiv_Conc()->Value(chem::toEquivalent(concentration, WaterChemistry::molarMass(solute),
                                                  WaterChemistry::charge(solute)));
}

// mg/L of a solute to mol/L, and back.
double molar(cSolute& solute) {
    return chk::div(solute.Concentration()->Value(), WaterChemistry::molarMass(solute) * 1000.0,
                    "solute over its molar mass");
}
void setMolar(cSolute& solute, double molPerLitre) {
    solute.Concentration()->Value(molPerLitre * WaterChemistry::molarMass(solute) * 1000.0);
}

// Runs a routine that hands its errors to the caller through lngErrNum and strErrDesc:
// every error is caught; the result is what the routine had set before it failed.
template <class Body>
double withErrorsReturned(std::int32_t& lngErrNum, std::string& strErrDesc, Body body) {
    double result = 0.0;
    try {
        body(result);
    } catch (const Error& e) {
        lngErrNum = static_cast<std::int32_t>(e.Number);
        strErrDesc = e.Description;
    } catch (const std::bad_alloc&) {
        lngErrNum = static_cast<std::int32_t>(err::OutOfMemory);
        strErrDesc = standardDescription(err::OutOfMemory);
    } catch (const std::exception& e) {
        lngErrNum = static_cast<std::int32_t>(err::InvalidArgument);
        strErrDesc = e.what();
    }
    return result;
}

}  // namespace

// ---------------------------------------------------------- concentration bases

void cWater::ResetWaterConc() {
    for (const auto& solute : *Impurities()) {
        solute->Concentration()->Value(0.0);
        solute->Balance_Conc()->Value(0.0);
        solute->Equiv_Conc()->Value(0.0);
    }
}

void cWater::CalEquivConc() {
    if (!Impurities.stored()) return;
    for (const auto& solute : *Impurities.stored()) {
        const double M = WaterChemistry::molarMass(*solute);
        if (M == 0.0) continue;   // no equivalent without a molar mass
        solute->Equiv_Conc()->Value(
            chem::toEquivalent(solute->Balance_Conc()->Value(), M, WaterChemistry::charge(*solute)));
    }
}

void cWater::CalConcFromEquivConc() {
    if (!Impurities.stored()) return;
    for (const auto& solute : *Impurities.stored())
        solute->Concentration()->Value(chem::fromEquivalent(
            solute->Equiv_Conc()->Value(), WaterChemistry::molarMass(*solute), WaterChemistry::charge(*solute)));
}

bool cWater::CalBalancedConc(CalBase uBase, const std::string& sCat, const std::string& sAnion) {
    if (!Impurities.stored()) return false;
    switch (uBase) {
        case CalBase::IonicConc:
        case CalBase::Ca_Factor:
            CalBalanceIonConc(sCat, sAnion);
            CalEquivConc();
            break;
        case CalBase::BalanceConc:
            for (const auto& solute : *Impurities.stored()) {
                const double factor = solute->CACO3_Factor();
                const double equivalent = solute->Equiv_Conc()->Value();
                solute->Concentration()->Value(factor != 0.0 ? factor * equivalent : equivalent);
            }
            break;
        default:
            break;
    }
    return false;
}

// ------------------------------------------------ ion totals, balance, ionic strength

double cWater::TotalCations() {
    totalCations_ = Impurities.stored() ? chem::totalEquivalents(WaterChemistry::ions(*this), true) : 0.0;
    return totalCations_;
}

double cWater::TotalAnions() {
    totalAnions_ = Impurities.stored() ? chem::totalEquivalents(WaterChemistry::ions(*this), false) : 0.0;
    return totalAnions_;
}

void cWater::CalBalanceIonConc(const std::string& sCat, const std::string& sAnion) {
    // Charge deficit [meq/L]: a cation closes an anion excess (or a neutral water),
    // an anion a cation excess.
    double deficit = TotalCations() - TotalAnions();
    const std::string balancing = trim(deficit <= 0.0 ? sCat : sAnion);
    for (const auto& solute : *Impurities()) {
        solute->Balance_Conc()->Value(solute->Concentration()->Value());
        if (!equalsIgnoreCase(trim(solute->Component()->Short_Name()), balancing)) continue;
        deficit = chem::balancingAmount(deficit, WaterChemistry::molarMass(*solute),
                                        WaterChemistry::charge(*solute));
        solute->Balance_Conc()->Value(std::abs(deficit) + solute->Balance_Conc()->Value());
        addBalanceIon_ = deficit;
    }
}

double cWater::IonStrength() {
    double strength = 0.0;
    if (Impurities.stored()) {
        const auto species = WaterChemistry::ions(*this);
        bool anyMolarMass = false;
        for (const auto& ion : species) anyMolarMass = anyMolarMass || ion.molarMass != 0.0;
        if (anyMolarMass) strength = chem::ionicStrength(species, TDS()->Value());
    }
    ionStrength_ = strength;
    return ionStrength_;
}

Variant cWater::ISEquivNaClConcentration() {
    if (!Impurities.stored()) return Variant(0.0);
    return Variant(chem::sodiumChlorideEquivalent(WaterChemistry::ions(*this, WaterChemistry::Amount::Balanced)));
}

// -------------------------------------------------------------------------- TDS

double cWater::SumTDS() {
    const std::int16_t carbonicAcid = fdSoluteIndex("H2CO3");
    double sum = 0.0;
    std::int32_t position = 0;
    for (const auto& solute : *Impurities()) {
        ++position;
        if (position == carbonicAcid) continue;   // dissolved CO2 is no dissolved solid
        sum += solute->Concentration()->Value();
    }
    return sum;
}

// The stored total is a cache of the solute sum only while it is absent or exactly 0.
std::shared_ptr<cQty> cWater::TDS() {
    if (!tds_) {
        tds_ = std::make_shared<cQty>();
        tds_->Value(SumTDS());
    } else if (tds_->Value() == 0.0) {
        tds_->Value(SumTDS());
    }
    return tds_;
}

// ------------------------------------------------------ carbonate equilibrium and pH

double cWater::pKaBoricAcid() { return WaterChemistry::pKaBoricAcid(*this); }

double cWater::CalOHonPH() {
    const std::int16_t position = fdSoluteIndex("OH");
    if (position > 0) {
        auto hydroxide = Impurities()->Item(position);
        // [OH−] = Kw / [H+] with Kw = 1e-14, in mg/L
        hydroxide->Concentration()->Value(chk::pow(10.0, pH() - 14.0, "hydroxide of the pH") *
                                          WaterChemistry::molarMass(*hydroxide) * 1000.0);
    }
    return 0.0;
}

double cWater::CalcGasEquilibrium(CalEquilibrium uOpt, std::int32_t& lngErrNum, std::string& strErrDesc,
                                  double dblTraceCO3, double dblTraceHCO3) {
    return withErrorsReturned(lngErrNum, strErrDesc, [&](double& result) {
        const double T = WaterChemistry::celsiusStrict(*this);
        const std::int16_t iCO3 = fdSoluteIndex("CO3");
        if (iCO3 <= 0) return;
        const std::int16_t iHCO3 = fdSoluteIndex("HCO3");
        if (iHCO3 <= 0) return;
        auto carbonate = Impurities()->Item(iCO3);
        auto bicarbonate = Impurities()->Item(iHCO3);
        // Working amounts [mmol/L] from the equivalents: CO3 carries two per mole.
        auto carbonateAmount = [&] { return carbonate->Equiv_Conc()->Value() / 2.0; };
        auto bicarbonateAmount = [&] { return bicarbonate->Equiv_Conc()->Value(); };
        if (bicarbonateAmount() + carbonateAmount() <= 0.0) CalEquivConc();
        const double nCO3 = carbonateAmount();
        const double nHCO3 = bicarbonateAmount();

        const auto [K1, K2] = WaterChemistry::carbonicConstants(*this, T);
        const double fHCO3 = chem::carbonateFraction(int(TypeCabonate::HCO3), pH(), K1, K2);
        const double fCO3 = chem::carbonateFraction(int(TypeCabonate::CO3), pH(), K1, K2);
        const double fH2CO3 = chem::carbonateFraction(int(TypeCabonate::H3CO3), pH(), K1, K2);

        switch (uOpt) {
            case CalEquilibrium::calPH: {
                // The carbonate floor is tested first.
                if (nCO3 <= dblTraceCO3) raise(chem::kCarbonateTooLow, chem::kCarbonateTooLowText, chem::kPHSource);
                if (nHCO3 <= dblTraceHCO3)
                    raise(chem::kBicarbonateTooLow, chem::kBicarbonateTooLowText, chem::kPHSource);
                const double newPH =
                    -chk::log10(chk::div(K2 * nHCO3, nCO3, "bicarbonate over carbonate"), "hydrogen ion");
                pH(newPH);
                CalOHonPH();
                result = newPH;
                break;
            }
            case CalEquilibrium::calCO3: {
                const double amount = chk::div(fCO3, fHCO3, "carbonate over bicarbonate fraction") * nHCO3;
                setSpeciesAmount(*carbonate, WaterChemistry::molarMass(*carbonate) * amount);
                result = amount;
                break;
            }
            case CalEquilibrium::calHCO3: {
                const double amount = chk::div(fHCO3, fCO3, "bicarbonate over carbonate fraction") * nCO3;
                setSpeciesAmount(*bicarbonate, WaterChemistry::molarMass(*bicarbonate) * amount);
                result = amount;
                break;
            }
            case CalEquilibrium::calCOO: {
                auto carbonicAcid = Impurities()->Item(fdSoluteIndex("H2CO3"));
                if (K1 > 0.0) {
                    const double h = chk::pow(10.0, -pH(), "hydrogen ion");
                    // h / K1 per mole of bicarbonate, in the carbonic acid's own molar mass
                    const double factor =
                        chk::div(h * chk::div(WaterChemistry::molarMass(*carbonicAcid),
                                              WaterChemistry::molarMass(*bicarbonate), "molar mass ratio"),
                                 K1);
                    carbonicAcid->Concentration()->Value(bicarbonate->Concentration()->Value() * factor);
                    carbonicAcid->Balance_Conc()->Value(bicarbonate->Balance_Conc()->Value() * factor);
                    carbonicAcid->Equiv_Conc()->Value(bicarbonate->Equiv_Conc()->Value() * factor);
                }
                // mmol/L, as nHCO3: Equi_CO2 holds mmol/L.
                const double co2 = fHCO3 != 0.0 ? fH2CO3 / fHCO3 * nHCO3 : 0.0;
                Equi_CO2(chk::finite(co2, "equilibrium CO2"));
                result = Equi_CO2();
                break;
            }
            default:
                break;
        }
    });
}

double cWater::CalcPH(double dblCO2, double dblCO3, double dblHCO3, double dblTemp,
                      std::int32_t& lngErrNum, std::string& strErrDesc) {
    return withErrorsReturned(lngErrNum, strErrDesc, [&](double& result) {
        const auto [K1, K2] = WaterChemistry::carbonicConstants(*this, dblTemp);
        result = chem::pHFromCarbonateAmounts(dblCO2, dblCO3, dblHCO3, K1, K2);
    });
}

// --------------------------------------------------------- carbonate re-speciation

double cWater::TotalCarbon() {
    if (!Impurities.stored()) return 0.0;
    auto carbonate = WaterChemistry::foundSpecies(*this, "CO3");
    auto bicarbonate = WaterChemistry::foundSpecies(*this, "HCO3");
    return chk::div(carbonate->Concentration()->Value(), WaterChemistry::molarMass(*carbonate), "carbonate") +
           chk::div(bicarbonate->Concentration()->Value(), WaterChemistry::molarMass(*bicarbonate),
                    "bicarbonate") +
           Equi_CO2();
}

double cWater::ReCalcTDSonScale() {
    auto carbonate = WaterChemistry::foundSpecies(*this, "CO3");
    auto bicarbonate = WaterChemistry::foundSpecies(*this, "HCO3");
    const double carbonateOld = carbonate->Balance_Conc()->Value();
    const double bicarbonateOld = bicarbonate->Balance_Conc()->Value();

    const double T = WaterChemistry::celsiusStrict(*this);
    const auto [K1, K2] = WaterChemistry::carbonicConstants(*this, T);
    const double carbon = TotalCarbon();   // mmol/L

    // The new split [mg/L] with fixed formula weights: HCO3 61, CO2 44, CO3 60.
    using namespace molar_mass;
    const double bicarbonateNew = carbon * rounded::Bicarbonate * chem::carbonateFraction(int(TypeCabonate::HCO3), pH(), K1, K2);
    const double co2New = carbon * CarbonDioxide * chem::carbonateFraction(int(TypeCabonate::H3CO3), pH(), K1, K2);
    const double carbonateNew = carbon * rounded::Carbonate * chem::carbonateFraction(int(TypeCabonate::CO3), pH(), K1, K2);

    // 26 mg/L of dissolved solids per meq/L of bicarbonate lost or carbonate gained (a rule
    // of the program, source unknown).
    const double tdsNew = TDS()->Value() - (bicarbonateOld - bicarbonateNew) * 26.0 / 61.0 -
                          (carbonateNew - carbonateOld) * 26.0 / 30.0;

    carbonate->Balance_Conc()->Value(carbonateNew);
    bicarbonate->Balance_Conc()->Value(bicarbonateNew);
    carbonate->Concentration()->Value(carbonateNew);
    bicarbonate->Concentration()->Value(bicarbonateNew);
    TDS()->Value(tdsNew);
    Equi_CO2(co2New / CarbonDioxide);   // back to mmol/L
    CalEquivConc();
    return tdsNew;
}

void cWater::BalanceCarbonates() {
    const double T = WaterChemistry::celsius(*this);
    WaterChemistry::carbonicConstants(*this, T);   // the fits' failures come first
    // All three species are found before anything is written.
    auto carbonicAcid = WaterChemistry::exactSpecies(*this, "H2CO3");
    auto bicarbonate = WaterChemistry::exactSpecies(*this, "HCO3");
    auto carbonate = WaterChemistry::exactSpecies(*this, "CO3");

    const double h = chk::pow(10.0, -pH(), "hydrogen ion");
    const double m = molar(*bicarbonate);   // bicarbonate [mol/L], kept
    const double heldAcid = carbonicAcid->Concentration()->Value();
    const double heldCarbonate = carbonate->Concentration()->Value();
    // The carbonate [mg/L] that the split gives a water holding `trial` mg/L of it (and no
    // carbonic acid): the constants follow the water's salinity, to which the carbonate adds.
    const auto carbonateFor = [&](double trial) {
        carbonate->Concentration()->Value(trial);
        const auto k = WaterChemistry::carbonicConstants(*this, T);
        return chk::div(k.K2 * m, h, "carbonate") * 1000.0 * WaterChemistry::molarMass(*carbonate);
    };

    // The carbonate that the split at the water's own salinity gives back: found from the
    // water without its carbonic acid and carbonate, so that it depends only on what the
    // split keeps (bicarbonate, pH, temperature, the other solutes) and a water split once
    // splits to itself again, to the last bit, whatever carbonate it held. Split after split
    // first; where the splits swing (a salinity beyond the fits', whose constants then fall
    // as steeply as the carbonate raises the salinity), by halving the range between a
    // carbonate that gives back more and one that gives back less.
    try {
        carbonicAcid->Concentration()->Value(0.0);
        const double settled = chem::settledCarbonate(carbonateFor);
        carbonate->Concentration()->Value(settled);
        const auto k = WaterChemistry::carbonicConstants(*this, T);
        carbonicAcid->Concentration()->Value(chk::div(h * m, k.K1, "carbonic acid") * 1000.0 *
                                             WaterChemistry::molarMass(*carbonicAcid));
    } catch (...) {
        // A split that fails leaves the water as it was.
        carbonicAcid->Concentration()->Value(heldAcid);
        carbonate->Concentration()->Value(heldCarbonate);
        throw;
    }
}

// ---------------------------------------------------------------- rebalance solver

void WaterChemistry::rebalance(cWater& water, int iterationLimit) {
    // Constants first, from the water as it is: boric acid, then carbonic acid.
    const double T = celsius(water);
    chem::DissociationConstants constants;
    constants.boricAcid = chem::constantFromPK(pKaBoricAcid(water));
    const auto carbonic = carbonicConstants(water, T);
    constants.carbonic1 = carbonic.K1;
    constants.carbonic2 = carbonic.K2;

    auto boricAcid = exactSpecies(water, "H3BO3");
    auto borate = exactSpecies(water, "H2BO3");
    auto carbonicAcid = exactSpecies(water, "H2CO3");
    auto bicarbonate = exactSpecies(water, "HCO3");
    auto carbonate = exactSpecies(water, "CO3");
    auto hydroxide = exactSpecies(water, "OH");

    chem::BorateCarbonateSpecies species;
    species.boricAcid = molar(*boricAcid);
    species.borate = molar(*borate);
    species.carbonicAcid = molar(*carbonicAcid);
    species.bicarbonate = molar(*bicarbonate);
    species.carbonate = molar(*carbonate);
    species.hydroxide = molar(*hydroxide);

    const chem::RebalanceResult solved = chem::solveRebalance(constants, species, water.pH(), iterationLimit);

    water.pH(solved.pH);
    setMolar(*boricAcid, solved.species.boricAcid);
    setMolar(*borate, solved.species.borate);
    setMolar(*carbonicAcid, solved.species.carbonicAcid);
    setMolar(*bicarbonate, solved.species.bicarbonate);
    setMolar(*carbonate, solved.species.carbonate);
    setMolar(*hydroxide, solved.species.hydroxide);

    // The last estimate stays written, but a pH that did not settle is not a result.
    if (!solved.converged)
        raise(chem::kRebalanceNotConverged,
              "The pH of the water did not settle within " + std::to_string(iterationLimit) +
                  " iterations; the last estimate pH " + std::to_string(solved.pH) + " was kept.",
              chem::kRebalanceSource);
}

void cWater::Rebalance() { WaterChemistry::rebalance(*this, chem::kRebalanceIterationLimit); }

}  // namespace drev::model
