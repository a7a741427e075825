// The case calculations of cDREVProjItem and the outflow of a blend point (cConvergence).
// The algorithms are in case_water.cpp, softening.cpp, concentrate.cpp, saturation.cpp,
// stiff_davis.cpp and feed_blend.cpp.
#include <cstdint>
#include <memory>

#include "chemistry/water_chemistry.h"
#include "drev/base/error.h"
#include "drev/model/blend.h"
#include "drev/model/collections.h"
#include "drev/model/element.h"
#include "drev/model/pass.h"
#include "drev/model/projitem.h"
#include "drev/model/pv.h"
#include "drev/model/qty.h"
#include "drev/model/stage.h"
#include "drev/model/system.h"
#include "drev/model/water.h"

namespace drev::model {

void cConvergence::CalOutput() { WaterChemistry::blendPointOutput(*this); }

// True when the last element of the one vessel of some stage makes a permeate flow at or
// below the threshold (in the unit the flow is held in). Only the last element of each
// vessel is looked at; passes and stages are visited from the last to the first.
bool cDREVProjItem::HasZeroFlux(Variant dblMinFlux) {
    const double threshold = dblMinFlux.number();
    const auto passes = System()->Passes();
    if (!passes) return false;
    for (std::int32_t p = passes->Count(); p >= 1; --p) {
        const auto stages = passes->Item(p)->Stages();
        if (!stages) continue;
        for (std::int32_t s = stages->Count(); s >= 1; --s) {
            const auto elements = stages->Item(s)->PressureVessels()->PV()->Elements();
            const std::int32_t last = elements->Count();
            if (last == 0) continue;
            if (elements->Item(last)->permeate_stream()->Flow()->Value() <= threshold) return true;
        }
    }
    return false;
}

Variant cDREVProjItem::CalcSaturation(std::shared_ptr<cWater> oW) {
    if (oW) WaterChemistry::saturation(*this, *oW);
    return {};
}

double cDREVProjItem::CalStiffDavis(Wtyp ut, double temp, float pH) {
    std::shared_ptr<cWater> none;
    return CalStiffDavis(ut, temp, pH, none);
}

// The case's waters are taken as held (none is created); any other selector takes o.
double cDREVProjItem::CalStiffDavis(Wtyp ut, double temp, float pH, std::shared_ptr<cWater>& o) {
    cWater* chosen = nullptr;
    switch (ut) {
        case Wtyp::WFeed: chosen = WaterFed.stored().get(); break;
        case Wtyp::WAdjust: chosen = Fed_Adjusted.stored().get(); break;
        case Wtyp::WReject: chosen = Fed_Rejected.stored().get(); break;
        default: chosen = o.get(); break;
    }
    if (!chosen) return 0.0;
    // The pH arrives in single precision and is used as such.
    return WaterChemistry::stiffDavis(*chosen, temp, static_cast<double>(pH));
}

// The largest FeedNum among the feed waters; WaterFeeds is not created.
std::int16_t cDREVProjItem::MaxFeedNum() {
    std::int16_t highest = 0;
    if (!WaterFeeds.stored()) return highest;
    for (const auto& water : *WaterFeeds.stored()) {
        if (water && water->FeedNum() > highest) highest = water->FeedNum();
    }
    return highest;
}

void cDREVProjItem::IniAdjustFeed() {
    if (!WaterFed.stored()) return;
    if (!Fed_Adjusted.stored()) Fed_Adjusted(std::make_shared<cWater>());
    CpWaterData(WaterFed.stored(), Fed_Adjusted.stored(), false);
}

void cDREVProjItem::ResetWaterData(std::shared_ptr<cWater>& oW) {
    if (!oW) raise(err::ObjectNotSet, "ResetWaterData: no water to reset.", "cDREVProjItem");
    WaterChemistry::resetWater(*oW);
}

void cDREVProjItem::AssignComponent(std::shared_ptr<cWater>& oSrc, std::shared_ptr<cWater>& oTarget) {
    if (!oTarget) oTarget = std::make_shared<cWater>();
    WaterChemistry::assignComponents(oSrc.get(), *oTarget);
}

// Deep copy of oSrc into oTarget; nothing happens without a target, and a missing
// source fails before the target changes.
void cDREVProjItem::CpWaterData(std::shared_ptr<cWater>& oSrc, std::shared_ptr<cWater>& oTarget,
                                bool cpBalanced) {
    if (!oTarget) return;
    if (!oSrc) raise(err::ObjectNotSet, "CpWaterData: no source water to copy.", "cDREVProjItem");
    WaterChemistry::copyWater(*oSrc, *oTarget, cpBalanced);
}

void cDREVProjItem::CalcIPRejectFromIons(double Mf, double dLsi) {
    WaterChemistry::concentrateScalingIons(*this, Mf, dLsi);
}

void cDREVProjItem::CalcIPRejectFromAdj(double Mf) { WaterChemistry::concentrateAdjustedFeed(*this, Mf); }

// Blends the feed waters into WaterFed (chemistry/feed_blend.cpp).
void cDREVProjItem::CalWaterMixture() { WaterChemistry::blendFeeds(*this); }

double cDREVProjItem::WaterSoftening(double rmCa, double rmMg) { return WaterChemistry::soften(*this, rmCa, rmMg); }

}  // namespace drev::model
