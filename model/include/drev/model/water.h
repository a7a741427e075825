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
    Property<double> StiffDavis;                  // Stiff & Davis stability index
    // Carbon dioxide at equilibrium, in mmol/L, not in the mg/L of the concentrations
    // (× 44 g/mol gives the mg/L that the scaling results show).
    Property<double> Equi_CO2;
    Property<double> Lsi;                         // Langelier saturation index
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
    Property<std::int16_t> FeedNum;               // number of a feed water within its case
    void TDS(std::shared_ptr<cQty> value);
    std::shared_ptr<cQty> TDS();                // chemistry member (water_members.cpp)
    Property<std::int16_t> ID;
    Property<float> Feeding_Fraction;             // share of the water in its case's blend
    // Reads a private solute array that nothing fills: always fails with error 9.
    std::shared_ptr<cSolute> Solute(std::int16_t i);
    // Position of the first solute whose component's Short_Name equals s (both trimmed,
    // compared in capitals); -1 when none. Reads Impurities through its property.
    std::int16_t fdSoluteIndex(const std::string& s);
    // The remembered solute count; when it is 0 and Impurities exists, it first
    // remembers the current Count (never creating the list). Not kept up to date.
    std::int32_t Solute_Count();
    void Solute_Count(std::int32_t value);
    Property<double> pH{7.0};                     // 7.0 at creation
    FirstRead<cQty> Temperature;
    FirstRead<cQty> Flow;
    FirstRead<cQty> Pressure;
    Property<std::string> Water_Type;
    FirstRead<colSolutes> Impurities;
    FirstRead<colSolutes> SaturatedChems;
    FirstRead<TextCollection> Warnings;
    double pKaBoricAcid();                      // chemistry member (water_members.cpp)
    FirstRead<cQty> OsmoticPressure;
    void Rebalance();                           // chemistry member (water_members.cpp)
    void BalanceCarbonates();                   // chemistry member (water_members.cpp)
    // Sum of the solute concentrations except the first "H2CO3" (mg/L), behind TDS: the
    // dissolved solids the water holds, whatever TDS it was given.
    double SumTDS();

private:
    // The case calculations keep the computed values' fields in step when they copy or
    // reset a water; the chemistry code may keep its helpers in this struct.
    friend struct WaterChemistry;


    double ionStrength_ = 0.0;
    double totalCations_ = 0.0;    // sum of cation equivalents, written by TotalCations
    double totalAnions_ = 0.0;     // sum of anion equivalents, written by TotalAnions
    double addBalanceIon_ = 0.0;   // converted imbalance, written by CalBalanceIonConc
    std::shared_ptr<cQty> tds_;
    std::int32_t soluteCount_ = 0;
};

// One dissolved species of a water.
class cSolute : public ModelObject {
public:
    FirstRead<cQty> Equiv_Conc;
    FirstRead<cQty> Balance_Conc;
    Property<double> CACO3_Factor;                // factor to the calcium-carbonate basis
    Property<double> Ion_Strength_Factor;
    FirstRead<cQty> Concentration;
    FirstRead<cComponent> Component;
};

// A chemical species.
class cComponent : public ModelObject {
public:
    Property<std::uint8_t> DataEntry{1};          // 1 at creation: offered for entry
    Property<std::string> Short_Name;             // formula by which solutes are found ("Ca", "HCO3")
    Property<double> DiffusionCnst;
    Property<std::int16_t> ID;
    FirstRead<cQty> WM;                           // molar mass, g/mol
    Property<std::int16_t> Charge;                // signed charge number
    Property<std::string> C_Name;                 // full name
};

// A reject water paired with an adjusted feed.
class cScaling : public ModelObject {
public:
    FirstRead<cWater> Reject;
    FirstRead<cWater> AdjustedFeed;
};

}  // namespace drev::model
