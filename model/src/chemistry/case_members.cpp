// The case calculations of cDREVProjItem and the outflow of a blend point (cConvergence).
#include <cstdint>
#include <memory>
#include <string>

#include "chemistry/water_chemistry.h"
#include "drev/base/error.h"
#include "drev/model/blend.h"
#include "drev/model/collections.h"
#include "drev/model/projitem.h"
#include "drev/model/water.h"

namespace drev::model {

namespace {

[[noreturn]] void notAvailable(const std::string& member, const char* source) {
    raise(err::InvalidArgument, member + ": not available yet", source);
}

const char* const kCase = "cDREVProjItem";

}  // namespace

void cConvergence::CalOutput() { notAvailable("CalOutput", "cConvergence"); }

bool cDREVProjItem::HasZeroFlux(Variant /*dblMinFlux*/) { notAvailable("HasZeroFlux", kCase); }

Variant cDREVProjItem::CalcSaturation(std::shared_ptr<cWater> /*oW*/) { notAvailable("CalcSaturation", kCase); }

double cDREVProjItem::CalStiffDavis(Wtyp ut, double temp, float pH) {
    std::shared_ptr<cWater> none;
    return CalStiffDavis(ut, temp, pH, none);
}

double cDREVProjItem::CalStiffDavis(Wtyp /*ut*/, double /*temp*/, float /*pH*/, std::shared_ptr<cWater>& /*o*/) {
    notAvailable("CalStiffDavis", kCase);
}

// The largest FeedNum among the feed waters; WaterFeeds is not created.
std::int16_t cDREVProjItem::MaxFeedNum() {
    std::int16_t highest = 0;
    if (!waterFeeds_) return highest;
    for (const auto& water : *waterFeeds_) {
        if (water && water->FeedNum() > highest) highest = water->FeedNum();
    }
    return highest;
}

void cDREVProjItem::IniAdjustFeed() { notAvailable("IniAdjustFeed", kCase); }

void cDREVProjItem::ResetWaterData(std::shared_ptr<cWater>& /*oW*/) { notAvailable("ResetWaterData", kCase); }

void cDREVProjItem::AssignComponent(std::shared_ptr<cWater>& /*oSrc*/, std::shared_ptr<cWater>& /*oTarget*/) {
    notAvailable("AssignComponent", kCase);
}

void cDREVProjItem::CpWaterData(std::shared_ptr<cWater>& /*oSrc*/, std::shared_ptr<cWater>& /*oTarget*/,
                                bool /*cpBalanced*/) {
    notAvailable("CpWaterData", kCase);
}

void cDREVProjItem::CalcIPRejectFromIons(double /*Mf*/, double /*dLsi*/) {
    notAvailable("CalcIPRejectFromIons", kCase);
}

void cDREVProjItem::CalcIPRejectFromAdj(double /*Mf*/) { notAvailable("CalcIPRejectFromAdj", kCase); }

// Blends the feed waters into WaterFed (chemistry/feed_blend.cpp).
void cDREVProjItem::CalWaterMixture() { WaterChemistry::blendFeeds(*this); }

double cDREVProjItem::WaterSoftening(double /*rmCa*/, double /*rmMg*/) {
    notAvailable("WaterSoftening", kCase);
}

}  // namespace drev::model
