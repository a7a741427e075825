// Boron speciation and the dosing chemical of the adjusted feed.
#include <cmath>
#include <cstdlib>

#include "drev/base/checked.h"
#include "drev/base/text.h"
#include "drev/entry/feed/scaling_steps.h"
#include "drev/model/model.h"
#include "feed_solutes.h"

namespace drev::entry::scaling_steps {

namespace {

constexpr const char* kDosingSource = "AddDosingChemIons";

// Gives the hydroxide concentration as 10^(pH − 14) mol/L: at pH 8 that is 1e-6.
constexpr double kPHPlusPOH = 14.0;
// Boron is all boric acid at and below this pH.
constexpr double kBoricAcidOnlyUpToPH = 7.0;
// mg of sulfate per mol of protons (96000 / 2), and per mmol (96 / 2).
constexpr double kSulfatePerMolProtons = 48000.0;
constexpr double kSulfatePerMmolProtons = 48.0;
// One proton turns a carbonate into bicarbonate, so 30 mg/L of carbonate lost is 0.5 mmol/L, or 24
// mg/L of sulfate.
constexpr double kCarbonateMgPerMmol = 60.0;
constexpr double kSulfuricAcidMgPerMmol = 98.0;
constexpr double kSulfateMgPerMmol = 96.0;           // the acid demand as sulfuric acid: × 98 / 96
constexpr double kHydrochloricAcidMgPerMmol = 36.45;
// One mmol of sulfuric acid (98 mg) is neutralised by two mmol of caustic soda (80 mg),
// which bring 46 mg of sodium.
constexpr double kSodiumPerSulfuricAcid = 46.0 / 98.0;
constexpr double kCausticSodaMgPerMmol = 40.0;
constexpr double kSodiumMgPerMmol = 23.0;

// Contains, without regard to letter case.
bool names(const std::string& chemical, std::string_view formula) {
    // A substring match, so a name that carries more than the formula, such as a strength, still
    // counts.
    return foldCase(chemical).find(foldCase(formula)) != std::string::npos;
}

}  // namespace

// The share is 1 / (1 + 10^(pH − pKa)): one half at the pKa, about 0.09 one pH unit above it. The
// water is balanced only above pH 7, so a caller cannot count on that having happened after each
// call.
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

// Adds up the protons needed to get from the raw to the adjusted feed and returns the raw sulfate
// plus that demand as mg/L of sulfate. The result falls below the raw sulfate when the pH was
// raised with a base.
double CalcDosingSulfate(model::cDREVProjItem& item) {
    model::cWater& raw = *item.WaterFed();
    model::cWater& adjusted = *item.Fed_Adjusted();
    const double pHRaw = raw.pH();
    const double pHAdjusted = adjusted.pH();
    // Raw minus adjusted, the hydroxide neutralised: from pH 8 to 6 it is 1e-6 − 1e-8 = 9.9e-7
    // mol/L.
    const double hydroxide = chk::pow(10.0, pHRaw - kPHPlusPOH, "hydroxide of the raw feed") -
                             chk::pow(10.0, pHAdjusted - kPHPlusPOH, "hydroxide of the adjusted feed");
    // Adjusted minus raw, the reverse of the hydroxide, because acid also raises free hydrogen
    // ions. Both terms are thus positive when the pH falls.
    const double hydrogen = chk::pow(10.0, -pHAdjusted, "hydrogen ion of the adjusted feed") -
                            chk::pow(10.0, -pHRaw, "hydrogen ion of the raw feed");
    const double carbonDioxide = adjusted.Equi_CO2() - raw.Equi_CO2();   // mmol/L
    const double carbonate = feed_detail::concentrationOf(raw, "CO3", kDosingSource) -
                             feed_detail::concentrationOf(adjusted, "CO3", kDosingSource);   // mg/L
    // Carbonate that ends as carbon dioxide takes two protons. It is counted once in the carbon
    // dioxide gained and once in the carbonate lost.
    const double X = feed_detail::concentrationOf(raw, "SO4", kDosingSource) + kSulfatePerMolProtons * hydroxide +
                     kSulfatePerMolProtons * hydrogen + kSulfatePerMmolProtons * carbonDioxide +
                     kSulfatePerMmolProtons * carbonate / kCarbonateMgPerMmol;
    return chk::finite(X, "sulfate of the dosed adjusted feed");
}

// Works out the demand from the pH, carbon dioxide and carbonate of the adjusted feed, so these
// must already stand at the target. A chemical that matches none of the three formulas changes no
// ion and stores a dose of 0.
void AddDosingChemIons(model::cDREVProjItem& item) {
    const double X = CalcDosingSulfate(item);
    model::cWater& raw = *item.WaterFed();
    model::cWater& adjusted = *item.Fed_Adjusted();
    const std::string chemical = item.Dosing_Chem()->RName();
    double dose = 0.0;

    if (names(chemical, "H2SO4") || names(chemical, "HCl") || names(chemical, "NaOH")) {
        const double sulfateRaw = feed_detail::concentrationOf(raw, "SO4", kDosingSource);
        const double sulfateMolarMass = feed_detail::molarMassOf(adjusted, "SO4", kDosingSource);
        if (names(chemical, "H2SO4")) {
            // Overwrites the sulfate, since X already includes the raw feed's share.
            feed_detail::setConcentration(adjusted, "SO4", X, kDosingSource);
            dose = chk::div((X - sulfateRaw) * kSulfuricAcidMgPerMmol, sulfateMolarMass, "sulfuric acid dose");
        } else if (names(chemical, "HCl")) {
            auto sulfate = feed_detail::soluteOf(adjusted, "SO4", kDosingSource);
            // The charge of 2 turns moles of sulfate into moles of chloride: 48 mg/L of sulfate is
            // 0.5 mmol/L, which gives 1 mmol/L of chloride.
            const double sulfateCharge = std::abs(sulfate->Component()->Charge());
            const double chlorideMolarMass = feed_detail::molarMassOf(adjusted, "CL", kDosingSource);
            // The chloride is added to what the adjusted feed holds now, so that must still be the
            // value before dosing.
            const double chlorideOld = feed_detail::concentrationOf(adjusted, "CL", kDosingSource);
            const double chlorideAdded =
                chk::div(X - sulfateRaw, sulfateMolarMass, "sulfate equivalents as chloride") * sulfateCharge *
                chlorideMolarMass;
            const double chlorideNew = chk::finite(chlorideOld + chlorideAdded, "chloride of the dosed adjusted feed");
            dose = chk::div((chlorideNew - chlorideOld) * kHydrochloricAcidMgPerMmol, chlorideMolarMass,
                            "hydrochloric acid dose");
            feed_detail::setConcentration(adjusted, "CL", chlorideNew, kDosingSource);
        } else {
            // For a base the demand is negative, and subtracting it raises the sodium. With X 48
            // mg/L below the raw sulfate, the demand is −49, sodium rises by 23 and the dose is 40
            // mg/L, provided both feeds began with equal sodium.
            const double acidDemand = (X - sulfateRaw) * kSulfuricAcidMgPerMmol / kSulfateMgPerMmol;
            const double sodiumNew = chk::finite(
                feed_detail::concentrationOf(adjusted, "NA", kDosingSource) - acidDemand * kSodiumPerSulfuricAcid,
                "sodium of the dosed adjusted feed");
            feed_detail::setConcentration(adjusted, "NA", sodiumNew, kDosingSource);
            dose = (sodiumNew - feed_detail::concentrationOf(raw, "NA", kDosingSource)) * kCausticSodaMgPerMmol /
                   kSodiumMgPerMmol;
        }
    }

    item.AcidAdded()->Value(chk::finite(dose, "dose of the dosing chemical"));
    // Must follow the ion changes above, so that the balance works on the dosed concentrations.
    adjusted.TDS()->Value(0.0);
    adjusted.CalBalancedConc(model::CalBase::IonicConc, "", "");
}

}  // namespace drev::entry::scaling_steps
