#pragma once
// Case: the feed waters of one case and their blend, the adjusted feed and scaling
// concentrate, the chemicals and scaling choices, the membrane system and the solubility
// data. No constructor: every object property is created on first read. The case
// calculations are defined in src/chemistry/case_members.cpp.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/base/ole_date.h"
#include "drev/model/collections.h"
#include "drev/model/types.h"

namespace drev::model {

class cDREVProjItem : public ModelObject {
public:
    Property<OleDate> DateLastUpdated;            // the zero date at creation
    // ---- case calculations (case_members.cpp) ----
    bool HasZeroFlux(Variant dblMinFlux = Variant(0.0));
    Variant CalcSaturation(std::shared_ptr<cWater> oW);
    double CalStiffDavis(Wtyp ut, double temp, float pH);
    double CalStiffDavis(Wtyp ut, double temp, float pH, std::shared_ptr<cWater>& o);
    // ---- stored values and objects ----
    Property<bool> EnterIons;
    Property<double> ScalingRecovery;             // fraction; concentration factor 1/(1-r)
    Property<std::string> ResultFileName;         // without extension
    Property<std::string> ResultOverviewFileName;
    // The mark of the calculation whose reports show the case as it stands (the mark the
    // reports carry). Empty for a case that records no calculation: not calculated, or its
    // reports are of an earlier version (they show the case until its design changes); a
    // case whose design changed since its reports were calculated holds a mark that no
    // report carries (the rules' DesignChanged).
    Property<std::string> ResultCalculation;
    Property<std::int16_t> ScalingMembrane;
    Property<bool> ScalingAcidWater;
    Property<std::int16_t> SmallCommercial;
    Property<std::int16_t> ScalingType;           // 0 no chemicals, 1 pH adjustment, 2 softening
    FirstRead<cQty> AcidAdded;
    FirstRead<cDesc> Dosing_Chem;
    std::int16_t MaxFeedNum();                     // case calculation (case_members.cpp)
    FirstRead<cWater> Fed_Rejected;
    FirstRead<cWater> Fed_Adjusted;
    Property<std::string> Note;
    FirstRead<cDesc> Balance_Chem;
    FirstRead<cDREVSys> System;
    // ---- case calculations (case_members.cpp) ----
    void IniAdjustFeed();
    void ResetWaterData(std::shared_ptr<cWater>& oW);
    void AssignComponent(std::shared_ptr<cWater>& oSrc, std::shared_ptr<cWater>& oTarget);
    void CpWaterData(std::shared_ptr<cWater>& oSrc, std::shared_ptr<cWater>& oTarget,
                     bool cpBalanced = false);
    void CalcIPRejectFromIons(double Mf, double dLsi);
    void CalcIPRejectFromAdj(double Mf);
    void CalWaterMixture();
    // The temperature of the blend of the case's feed waters, in the unit of WaterFed's
    // temperature (the first feed's while that has none): the mean of the feeds'
    // temperatures weighed by their shares, each over the sum of the shares. Feeds that all
    // hold one temperature give exactly it, whatever their shares, so an entered
    // temperature survives any number of blends; shares that add up to nothing above 0
    // weigh as they stand. 0 without a feed. The Feed tab and the blend of a calculation
    // both take it.
    double BlendedFeedTemperature();
    // The TDS of the blend of the case's feed waters [mg/L]: each feed's TDS as it reads,
    // weighed by its share over the sum of the shares, as the blend's solutes are. 0
    // without a feed.
    double BlendedFeedTDS();
    // ---- stored values and objects ----
    FirstRead<cWater> WaterFed;
    FirstRead<colStream> WaterFeeds;
    Property<std::int32_t> Parent_ID;
    Property<std::int32_t> ItemNum;
    double WaterSoftening(double rmCa = 0.0, double rmMg = 0.0);   // case calculation
    FirstRead<colSpareSalts> SpareSalts;
};

}  // namespace drev::model
