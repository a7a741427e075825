#pragma once
// Water, solute and component: every water of a project (feeds, their blend, the adjusted
// feed and scaling concentrate, the streams of every unit) with its dissolved species.
// Concentrations are in mg/L. The chemistry members of cWater (balance, equilibria, pH,
// TDS, ionic strength) are defined in src/chemistry/water_members.cpp.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/model/collections.h"
#include "drev/model/types.h"

namespace drev::model {

class cWater : public ModelObject {
public:
    // ---- chemistry members (water_members.cpp) ----
    void ResetWaterConc();
    Variant ISEquivNaClConcentration();
    void IonStrength(double value);   // stores; the next get recomputes
    double IonStrength();             // computes, stores and returns the ionic strength
    // ---- stored values ----
    void StiffDavis(double value);    // Stiff & Davis stability index
    double StiffDavis() const;
    void Equi_CO2(double value);      // carbon dioxide concentration at equilibrium
    double Equi_CO2() const;
    void Lsi(double value);           // Langelier saturation index
    double Lsi() const;
    // ---- chemistry members (water_members.cpp) ----
    double TotalCations();
    double TotalAnions();
    // The imbalance, as a concentration of the balancing ion, that CalBalanceIonConc
    // stored when it last balanced the water; 0 before.
    double AddBalanceIon() const;
    void CalBalanceIonConc(const std::string& sCat, const std::string& sAnion);
    bool CalBalancedConc(CalBase uBase, const std::string& sCat, const std::string& sAnion);
    double ReCalcTDSonScale();
    double CalcPH(double dblCO2, double dblCO3, double dblHCO3, double dblTemp,
                  std::int32_t& lngErrNum, std::string& strErrDesc);
    double CalOHonPH();
    double CalcGasEquilibrium(CalEquilibrium uOpt, std::int32_t& lngErrNum, std::string& strErrDesc,
                              double dblTraceCO3 = 1E-08, double dblTraceHCO3 = 1E-08);
    double TotalCarbon();
    void CalConcFromEquivConc();
    void CalEquivConc();
    // ---- stored values and objects ----
    void FeedNum(std::int16_t value);           // number of a feed water within its case
    std::int16_t FeedNum() const;
    void TDS(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> TDS();                // chemistry member (water_members.cpp)
    void ID(std::int16_t value);
    std::int16_t ID() const;
    void Feeding_Fraction(float value);         // share of the water in its case's blend
    float Feeding_Fraction() const;
    // Reads a private solute array that nothing fills: always fails with error 9.
    std::shared_ptr<cSolute> Solute(std::int16_t i);
    // Position of the first solute whose component's Short_Name equals s (both trimmed,
    // compared in capitals); -1 when none. Reads Impurities through its property.
    std::int16_t fdSoluteIndex(const std::string& s);
    // The remembered solute count; when it is 0 and Impurities exists, it first
    // remembers the current Count (never creating the list). Not kept up to date.
    std::int32_t Solute_Count();
    void Solute_Count(std::int32_t value);
    void pH(double value);                      // 7.0 at creation
    double pH() const;
    void Temperature(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> Temperature();        // created on first read
    void Flow(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> Flow();               // created on first read
    void Pressure(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> Pressure();           // created on first read
    void Water_Type(std::string value);
    const std::string& Water_Type() const;
    void Impurities(std::shared_ptr<colSolutes> value);
    std::shared_ptr<colSolutes> Impurities();   // created on first read
    void SaturatedChems(std::shared_ptr<colSolutes> value);
    std::shared_ptr<colSolutes> SaturatedChems();   // created on first read
    void Warnings(std::shared_ptr<TextCollection> value);
    std::shared_ptr<TextCollection> Warnings();     // created on first read
    double pKaBoricAcid();                      // chemistry member (water_members.cpp)
    std::shared_ptr<cQty> OsmoticPressure();    // created on first read
    void OsmoticPressure(std::shared_ptr<cQty> value);
    void Rebalance();                           // chemistry member (water_members.cpp)
    void BalanceCarbonates();                   // chemistry member (water_members.cpp)

private:
    // The case calculations and blend points work on the stored references of waters
    // without creating them; the chemistry code may keep its helpers in this struct.
    friend class cDREVProjItem;
    friend class cConvergence;
    friend struct WaterChemistry;

    // Sum of the solute concentrations except the first "H2CO3" (mg/L), behind TDS.
    double SumTDS();

    double ionStrength_ = 0.0;
    double stiffDavis_ = 0.0;
    double equiCO2_ = 0.0;
    double lsi_ = 0.0;
    double totalCations_ = 0.0;     // sum of cation equivalents, written by TotalCations
    double totalAnions_ = 0.0;      // sum of anion equivalents, written by TotalAnions
    double addBalanceIon_ = 0.0;    // converted imbalance, written by CalBalanceIonConc
    std::int16_t feedNum_ = 0;
    std::shared_ptr<cQty> tds_;
    std::int16_t id_ = 0;
    float feedingFraction_ = 0.0F;
    std::int32_t soluteCount_ = 0;
    double pH_ = 7.0;
    std::shared_ptr<cQty> temperature_;
    std::shared_ptr<cQty> flow_;
    std::shared_ptr<cQty> pressure_;
    std::string waterType_;
    std::shared_ptr<colSolutes> impurities_;
    std::shared_ptr<colSolutes> saturatedChems_;
    std::shared_ptr<TextCollection> warnings_;
    std::shared_ptr<cQty> osmoticPressure_;
};

// One dissolved species of a water.
class cSolute : public ModelObject {
public:
    void Equiv_Conc(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> Equiv_Conc();         // created on first read
    void Balance_Conc(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> Balance_Conc();       // created on first read
    void CACO3_Factor(double value);            // factor to the calcium-carbonate basis
    double CACO3_Factor() const;
    void Ion_Strength_Factor(double value);
    double Ion_Strength_Factor() const;
    void Concentration(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> Concentration();      // created on first read
    void Component(std::shared_ptr<cComponent> value);
    std::shared_ptr<cComponent> Component();    // created on first read

private:
    friend class cWater;
    friend class cDREVProjItem;
    friend struct WaterChemistry;

    std::shared_ptr<cQty> equivConc_;
    std::shared_ptr<cQty> balanceConc_;
    double caco3Factor_ = 0.0;
    double ionStrengthFactor_ = 0.0;
    std::shared_ptr<cQty> concentration_;
    std::shared_ptr<cComponent> component_;
};

// A chemical species.
class cComponent : public ModelObject {
public:
    void DataEntry(std::uint8_t value);         // 1 at creation: offered for entry
    std::uint8_t DataEntry() const;
    void Short_Name(std::string value);         // formula by which solutes are found ("Ca", "HCO3")
    const std::string& Short_Name() const;
    void DiffusionCnst(double value);
    double DiffusionCnst() const;
    void ID(std::int16_t value);
    std::int16_t ID() const;
    void WM(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> WM();                 // molar mass, g/mol; created on first read
    void Charge(std::int16_t value);            // signed charge number
    std::int16_t Charge() const;
    void C_Name(std::string value);             // full name
    const std::string& C_Name() const;

private:
    std::uint8_t dataEntry_ = 1;
    std::string shortName_;
    double diffusionCnst_ = 0.0;
    std::int16_t id_ = 0;
    std::shared_ptr<cQty> wm_;
    std::int16_t charge_ = 0;
    std::string cName_;
};

// A reject water paired with an adjusted feed.
class cScaling : public ModelObject {
public:
    void Reject(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> Reject();           // created on first read
    void AdjustedFeed(std::shared_ptr<cWater> value);
    std::shared_ptr<cWater> AdjustedFeed();     // created on first read

private:
    std::shared_ptr<cWater> reject_;
    std::shared_ptr<cWater> adjustedFeed_;
};

}  // namespace drev::model
