// The adjusted feed and the concentrate of a case evaluated once the adjusted feed's pH
// (or its softening) has been set: dosing, concentrate, LSI, Stiff & Davis index and
// saturations of the raw feed, the adjusted feed and the concentrate.
// Sources: the indices and saturations name theirs (langelier_index.cpp, and the water
// chemistry); the change of ionic strength here is its definition ½ Σ m z² with
// whole-gram molar masses, no fitted numbers.
#include "drev/base/checked.h"
#include "drev/base/constants.h"
#include "drev/rules/water_chemistry/feed_scaling.h"
#include "drev/rules/water_chemistry/scaling_steps.h"
#include "drev/model/model.h"
#include "drev/rules/water_chemistry/feed_solutes.h"

namespace drev::rules::scaling_steps {

namespace {

constexpr const char* kEvaluationSource = "UpdateAdjustedFeedScaling";

// Ionic strength [mol/L] per mg/L: ½ z² / (M × 1000) for sulfate (z 2, 96 g/mol) and
// bicarbonate (z 1, 61 g/mol).
constexpr double kIonStrengthPerSulfate = 4.0 / 2000.0 / molar_mass::rounded::Sulfate;
constexpr double kIonStrengthPerBicarbonate = 1.0 / 2000.0 / molar_mass::rounded::Bicarbonate;

// Saturations and S&DSI of the raw feed, the adjusted feed and the concentrate, in this
// order; each water's index at T and its own pH (in single precision, as the index takes it).
void saturationsAndStiffDavis(model::cDREVProjItem& item, float T) {
    item.CalcSaturation(item.WaterFed());
    item.CalcSaturation(item.Fed_Adjusted());
    item.CalcSaturation(item.Fed_Rejected());
    const double celsius = static_cast<double>(T);
    auto raw = item.WaterFed();
    raw->StiffDavis(item.CalStiffDavis(model::Wtyp::WFeed, celsius, static_cast<float>(raw->pH())));
    auto adjusted = item.Fed_Adjusted();
    adjusted->StiffDavis(item.CalStiffDavis(model::Wtyp::WAdjust, celsius, static_cast<float>(adjusted->pH())));
    auto concentrate = item.Fed_Rejected();
    concentrate->StiffDavis(
        item.CalStiffDavis(model::Wtyp::WReject, celsius, static_cast<float>(concentrate->pH())));
}

}  // namespace

double DoseAndFormConcentrate(model::cDREVProjItem& item, double CF, float T, std::int32_t& ErrNum,
                              std::string& ErrText) {
    auto adjusted = item.Fed_Adjusted();
    adjusted->ReCalcTDSonScale();
    AddDosingChemIons(item);
    const double lsi = CalcLSIonWaterConc(*adjusted, CF, T, ErrNum, ErrText);
    if (ErrNum != 0) return 0.0;
    item.CalcIPRejectFromIons(CF, lsi);
    return lsi;
}

double CalcDosedRejectLSI(model::cDREVProjItem& item, double CF, float T, std::int32_t& ErrNum,
                          std::string& ErrText) {
    DoseAndFormConcentrate(item, CF, T, ErrNum, ErrText);
    if (ErrNum != 0) return 0.0;
    UpdateAdjustedFeedScaling(item, T, CF, ErrNum, ErrText);
    return CalcLSIonWaterConc(*item.Fed_Adjusted(), CF, T, ErrNum, ErrText);
}

void UpdateAdjustedFeedScaling(model::cDREVProjItem& item, float T, double CF, std::int32_t& ErrNum,
                               std::string& ErrText) {
    auto raw = item.WaterFed();
    auto adjusted = item.Fed_Adjusted();
    adjusted->Lsi(CalcLSIonWaterConc(*adjusted, 1.0, T, ErrNum, ErrText));
    if (ErrNum != 0) return;

    // The solute positions of sulfate (found in the adjusted feed) and bicarbonate (found
    // in the raw feed) serve both waters, which hold the same solutes in the same order.
    auto sulfateAdjusted = feed_detail::soluteOf(*adjusted, "SO4", kEvaluationSource);
    const std::int16_t sulfate = adjusted->fdSoluteIndex("SO4");
    auto bicarbonateRaw = feed_detail::soluteOf(*raw, "HCO3", kEvaluationSource);
    const std::int16_t bicarbonate = raw->fdSoluteIndex("HCO3");
    const double sulfateAdded =
        sulfateAdjusted->Concentration()->Value() - raw->Impurities()->Item(sulfate)->Concentration()->Value();
    const double bicarbonateConsumed = bicarbonateRaw->Concentration()->Value() -
                                       adjusted->Impurities()->Item(bicarbonate)->Concentration()->Value();
    const double I = chk::finite(raw->IonStrength() + sulfateAdded * kIonStrengthPerSulfate -
                                     bicarbonateConsumed * kIonStrengthPerBicarbonate,
                                 "ionic strength of the adjusted feed");
    if (I < 0.0) {
        ErrNum = scaling_errors::NegativeIonStrength;
        ErrText = scaling_errors::NegativeIonStrengthText;
        return;
    }
    adjusted->IonStrength(I);

    item.CalcIPRejectFromAdj(CF);
    saturationsAndStiffDavis(item, T);
}

void CalcScalingAtFeedPH(model::cDREVProjItem& item, float T, double CF, std::int32_t& ErrNum,
                         std::string& ErrText) {
    auto adjusted = item.Fed_Adjusted();
    const double concentrateLsi = CalcLSIonWaterConc(*adjusted, CF, T, ErrNum, ErrText);
    if (ErrNum != 0) return;
    AddDosingChemIons(item);
    auto concentrate = item.Fed_Rejected();
    item.CpWaterData(adjusted, concentrate, false);
    concentrate->Lsi(concentrateLsi);
    adjusted->Lsi(CalcLSIonWaterConc(*adjusted, 1.0, T, ErrNum, ErrText));
    item.CalcIPRejectFromAdj(CF);
    saturationsAndStiffDavis(item, T);
}

}  // namespace drev::rules::scaling_steps
