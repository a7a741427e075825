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
    OleDate DateLastUpdated() const;               // the zero date at creation
    void DateLastUpdated(OleDate value);
    // ---- case calculations (case_members.cpp) ----
    bool HasZeroFlux(Variant dblMinFlux = Variant(0.0));
    Variant CalcSaturation(std::shared_ptr<cWater> oW);
    double CalStiffDavis(Wtyp ut, double temp, float pH);
    double CalStiffDavis(Wtyp ut, double temp, float pH, std::shared_ptr<cWater>& o);
    // ---- stored values and objects ----
    void EnterIons(bool value);
    bool EnterIons() const;
    void ScalingRecovery(double value);            // fraction; concentration factor 1/(1-r)
    double ScalingRecovery() const;
    void ResultFileName(std::string value);        // without extension
    const std::string& ResultFileName() const;
    void ResultOverviewFileName(std::string value);
    const std::string& ResultOverviewFileName() const;
    void ScalingMembrane(std::int16_t value);
    std::int16_t ScalingMembrane() const;
    void ScalingAcidWater(bool value);
    bool ScalingAcidWater() const;
    void SmallCommercial(std::int16_t value);
    std::int16_t SmallCommercial() const;
    void ScalingType(std::int16_t value);          // 0 no chemicals, 1 pH adjustment, 2 softening
    std::int16_t ScalingType() const;
    void AcidAdded(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> AcidAdded();
    void Dosing_Chem(std::shared_ptr<cDesc> value);
    std::shared_ptr<cDesc> Dosing_Chem();
    std::int16_t MaxFeedNum();                     // case calculation (case_members.cpp)
    void Fed_Rejected(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> Fed_Rejected();
    void Fed_Adjusted(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> Fed_Adjusted();
    void Note(std::string value);
    const std::string& Note() const;
    void Balance_Chem(std::shared_ptr<cDesc> value);
    std::shared_ptr<cDesc> Balance_Chem();
    void System(std::shared_ptr<cDREVSys> value);
    std::shared_ptr<cDREVSys> System();
    // ---- case calculations (case_members.cpp) ----
    void IniAdjustFeed();
    void ResetWaterData(std::shared_ptr<cWater>& oW);
    void AssignComponent(std::shared_ptr<cWater>& oSrc, std::shared_ptr<cWater>& oTarget);
    void CpWaterData(std::shared_ptr<cWater>& oSrc, std::shared_ptr<cWater>& oTarget,
                     bool cpBalanced = false);
    void CalcIPRejectFromIons(double Mf, double dLsi);
    void CalcIPRejectFromAdj(double Mf);
    void CalWaterMixture();
    // ---- stored values and objects ----
    void WaterFed(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> WaterFed();
    void WaterFeeds(std::shared_ptr<colStream> value);
    std::shared_ptr<colStream> WaterFeeds();
    void Parent_ID(std::int32_t value);
    std::int32_t Parent_ID() const;
    void ItemNum(std::int32_t value);
    double WaterSoftening(double rmCa = 0.0, double rmMg = 0.0);   // case calculation
    std::int32_t ItemNum() const;
    std::shared_ptr<colSpareSalts> SpareSalts();
    void SpareSalts(std::shared_ptr<colSpareSalts> value);

private:
    // The case calculations reach the stored references directly where they must not
    // create them; the chemistry code may keep its helpers in this struct.
    friend struct WaterChemistry;

    OleDate dateLastUpdated_ = 0.0;
    bool enterIons_ = false;
    double scalingRecovery_ = 0.0;
    std::string resultFileName_;
    std::string resultOverviewFileName_;
    std::int16_t scalingMembrane_ = 0;
    bool scalingAcidWater_ = false;
    std::int16_t smallCommercial_ = 0;
    std::int16_t scalingType_ = 0;
    std::shared_ptr<cQty> acidAdded_;
    std::shared_ptr<cDesc> dosingChem_;
    std::shared_ptr<cWater> fedRejected_;
    std::shared_ptr<cWater> fedAdjusted_;
    std::string note_;
    std::shared_ptr<cDesc> balanceChem_;
    std::shared_ptr<cDREVSys> system_;
    std::shared_ptr<cWater> waterFed_;
    std::shared_ptr<colStream> waterFeeds_;
    std::int32_t parentId_ = 0;
    std::int32_t itemNum_ = 0;
    std::shared_ptr<colSpareSalts> spareSalts_;
};

}  // namespace drev::model
