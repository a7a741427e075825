// Boron speciation and the dosing chemical of the adjusted feed.
#include <cmath>
#include <cstdlib>

#include "drev/base/checked.h"
#include "drev/base/constants.h"
#include "drev/base/dosing_chemicals.h"
#include "drev/rules/water_chemistry/scaling_steps.h"
#include "drev/model/model.h"
#include "drev/rules/water_chemistry/feed_solutes.h"

namespace drev::rules::scaling_steps {

namespace {

constexpr const char* kDosingSource = "AddDosingChemIons";

constexpr double kPHPlusPOH = 14.0;
// Boron is all boric acid at and below this pH.
constexpr double kBoricAcidOnlyUpToPH = 7.0;
// The protons a pH change takes, counted as the sulfate that sulfuric acid brings with
// them: mg per mol of protons (96000 / 2) and per mmol (96 / 2).
constexpr double kSulfatePerMmolProtons = kSulfuricAcid.addedIonMolarMass / kSulfuricAcid.protonsPerMole;
constexpr double kSulfatePerMolProtons = kSulfatePerMmolProtons * unit_factor::MilligramsPerGram;
constexpr double kCarbonateMgPerMmol = molar_mass::rounded::Carbonate;
// One mmol of sulfuric acid (98 mg) is neutralised by two mmol of caustic soda (80 mg),
// which bring 46 mg of sodium.
constexpr double kSodiumPerSulfuricAcid =
    kSulfuricAcid.protonsPerMole * kCausticSoda.addedIonMolarMass / kSulfuricAcid.molarMass;

}  // namespace

double BoronNeutralFraction(double pH, const std::string& sCat, const std::string& sAnion, model::cWater& water) {
    chk::finite(pH, "pH of the boron split");
    if (pH <= kBoricAcidOnlyUpToPH) return 1.0;
    const double pKa = water.pKaBoricAcid();
    water.CalBalanceIonConc(sCat, sAnion);
    // 10^(pH − pKa) beyond the range of a double leaves no boric acid at all.
    const double ratio = std::pow(10.0, chk::finite(pH - pKa, "pH above the pKa of boric acid"));
    const double fraction = std::isinf(ratio) ? 0.0 : 1.0 / (1.0 + ratio);
    if (fraction < 0.0) return 0.0;
    if (fraction > 1.0) return 1.0;
    return fraction;
}

double CalcDosingSulfate(model::cDREVProjItem& item) {
    model::cWater& raw = *item.WaterFed();
    model::cWater& adjusted = *item.Fed_Adjusted();
    const double pHRaw = raw.pH();
    const double pHAdjusted = adjusted.pH();
    const double hydroxide = chk::pow(10.0, pHRaw - kPHPlusPOH, "hydroxide of the raw feed") -
                             chk::pow(10.0, pHAdjusted - kPHPlusPOH, "hydroxide of the adjusted feed");
    const double hydrogen = chk::pow(10.0, -pHAdjusted, "hydrogen ion of the adjusted feed") -
                            chk::pow(10.0, -pHRaw, "hydrogen ion of the raw feed");
    const double carbonDioxide = adjusted.Equi_CO2() - raw.Equi_CO2();   // mmol/L
    const double carbonate = feed_detail::concentrationOf(raw, "CO3", kDosingSource) -
                             feed_detail::concentrationOf(adjusted, "CO3", kDosingSource);   // mg/L
    const double X = feed_detail::concentrationOf(raw, "SO4", kDosingSource) + kSulfatePerMolProtons * hydroxide +
                     kSulfatePerMolProtons * hydrogen + kSulfatePerMmolProtons * carbonDioxide +
                     kSulfatePerMmolProtons * carbonate / kCarbonateMgPerMmol;
    return chk::finite(X, "sulfate of the dosed adjusted feed");
}

void AddDosingChemIons(model::cDREVProjItem& item) {
    const double X = CalcDosingSulfate(item);
    model::cWater& raw = *item.WaterFed();
    model::cWater& adjusted = *item.Fed_Adjusted();
    const DosingChemical* dosing = dosingChemicalIn(item.Dosing_Chem()->RName());
    double dose = 0.0;

    if (dosing) {
        // X − SO4(raw) is the pH change as sulfate, the basis of every dose.
        const std::string sulfateIon = "SO4";
        const std::string ion(dosing->addedIon());
        const double sulfateRaw = feed_detail::concentrationOf(raw, sulfateIon, kDosingSource);
        const double sulfateMolarMass = feed_detail::molarMassOf(adjusted, sulfateIon, kDosingSource);
        if (dosing == &kSulfuricAcid) {
            feed_detail::setConcentration(adjusted, ion, X, kDosingSource);
            dose = chk::div((X - sulfateRaw) * dosing->molarMass, sulfateMolarMass, "sulfuric acid dose");
        } else if (dosing == &kHydrochloricAcid) {
            auto sulfate = feed_detail::soluteOf(adjusted, sulfateIon, kDosingSource);
            const double sulfateCharge = std::abs(sulfate->Component()->Charge());
            const double chlorideMolarMass = feed_detail::molarMassOf(adjusted, ion, kDosingSource);
            const double chlorideOld = feed_detail::concentrationOf(adjusted, ion, kDosingSource);
            const double chlorideAdded =
                chk::div(X - sulfateRaw, sulfateMolarMass, "sulfate equivalents as chloride") * sulfateCharge *
                chlorideMolarMass;
            const double chlorideNew = chk::finite(chlorideOld + chlorideAdded, "chloride of the dosed adjusted feed");
            dose = chk::div((chlorideNew - chlorideOld) * dosing->molarMass, chlorideMolarMass,
                            "hydrochloric acid dose");
            feed_detail::setConcentration(adjusted, ion, chlorideNew, kDosingSource);
        } else {
            // Caustic soda. The acid demand as sulfuric acid, negative for a base: × 98 / 96.
            const double acidDemand = (X - sulfateRaw) * kSulfuricAcid.molarMass / kSulfuricAcid.addedIonMolarMass;
            const double sodiumNew = chk::finite(
                feed_detail::concentrationOf(adjusted, ion, kDosingSource) - acidDemand * kSodiumPerSulfuricAcid,
                "sodium of the dosed adjusted feed");
            feed_detail::setConcentration(adjusted, ion, sodiumNew, kDosingSource);
            dose = (sodiumNew - feed_detail::concentrationOf(raw, ion, kDosingSource)) * dosing->molarMass /
                   dosing->addedIonMolarMass;
        }
    }

    item.AcidAdded()->Value(chk::finite(dose, "dose of the dosing chemical"));
    adjusted.TDS()->Value(0.0);
    adjusted.CalBalancedConc(model::CalBase::IonicConc, "", "");
}

}  // namespace drev::rules::scaling_steps
