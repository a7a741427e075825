#pragma once
// The chemistry's access to the private state of the data-model classes: helpers shared
// by the chemistry members of cWater (water_members.cpp) and the case calculations
// (case_members.cpp, blending of feeds). Internal to the model library.
#include <memory>
#include <string_view>
#include <vector>

#include "chemistry.h"
#include "drev/model/collections.h"
#include "drev/model/projitem.h"
#include "drev/model/qty.h"
#include "drev/model/water.h"

namespace drev::model {

struct WaterChemistry {
    // Which amount of a solute the formulas read.
    enum class Amount { Concentration, Balanced };

    // True once the water's solute collection has been created (read or set).
    static bool hasSoluteList(const cWater& water) { return water.Impurities.stored() != nullptr; }

    // The water's solutes as charge, molar mass and the chosen amount, in order.
    static std::vector<chemistry::Ion> ions(cWater& water, Amount amount = Amount::Concentration);

    // Temperature of the water in °C, unit index 2 read as °F (the dissociation fits,
    // the re-speciation at the water's pH and the rebalance solver).
    static double celsius(cWater& water);
    // The same with every unit index above 2 read as 0 °C (the gas equilibrium and the
    // re-speciation on scale).
    static double celsiusStrict(cWater& water);

    // Dissociation constants from the water's own solutes: K1 = 10^(−pK1) and
    // K2 = 10^(−pK2) of carbonic acid at the given temperature (the charge sum and the
    // salinity are worked out once for both), and pKa of boric acid at the water's
    // temperature.
    struct CarbonicConstants {
        double K1 = 0;
        double K2 = 0;
    };
    static CarbonicConstants carbonicConstants(cWater& water, double celsius);
    static double pKaBoricAcid(cWater& water);

    // The solute whose component's short name equals the name exactly (case and blanks
    // count), the last one when several do; error 9 when there is none.
    static std::shared_ptr<cSolute> exactSpecies(cWater& water, std::string_view shortName);
    // The solute that fdSoluteIndex finds for the name; error 9 when there is none.
    static std::shared_ptr<cSolute> foundSpecies(cWater& water, std::string_view shortName);

    // Molar mass of a solute's component [g/mol].
    static double molarMass(cSolute& solute);
    static int charge(cSolute& solute);

    // A new solute of the given component with the given concentration and balanced
    // concentration [mg/L].
    static std::shared_ptr<cSolute> newSolute(std::shared_ptr<cComponent> component,
                                              double concentration, double balanced);

    // The rebalance solver on the water, with an iteration limit (200 for Rebalance).
    static void rebalance(cWater& water, int iterationLimit);

    // Rebuilds the case's blended feed WaterFed from its feed waters (CalWaterMixture).
    static void blendFeeds(cDREVProjItem& item);

    // ---- case water operations and case calculations (case_water.cpp, softening.cpp,
    // concentrate.cpp, saturation.cpp, stiff_davis.cpp) ----

    // Deep copy of one water into another (CpWaterData): values, quantities into the
    // target's own quantity objects, saturation entries as new entries, solutes as new
    // solutes sharing the source's components; the target's equivalents are recomputed.
    static void copyWater(cWater& source, cWater& target, bool balanced);
    // Clears a water's values and quantities and its solutes' amounts (ResetWaterData).
    static void resetWater(cWater& water);
    // Gives the target one new, empty solute per solute of the source, sharing the
    // source's components; an absent source fails with error 91 after the target's
    // solutes were removed (AssignComponent).
    static void assignComponents(cWater* source, cWater& target);
    // The outflow of a blend point from its two inflows (cConvergence::CalOutput).
    static void blendPointOutput(cConvergence& point);
    // Ion-exchange softening of the case's adjusted feed; the sodium added [mg/L].
    static double soften(cDREVProjItem& item, double calciumLeakage, double magnesiumLeakage);
    // The concentrate of the case at a concentration factor, scaling ions only
    // (CalcIPRejectFromIons) or every solute (CalcIPRejectFromAdj).
    static void concentrateScalingIons(cDREVProjItem& item, double factor, double langelierIndex);
    static void concentrateAdjustedFeed(cDREVProjItem& item, double factor);
    // Percent saturation of the six sparingly soluble salts into water.SaturatedChems.
    static void saturation(cDREVProjItem& item, cWater& water);
    // The Stiff & Davis index of a water at T [°C] and the given pH.
    static double stiffDavis(cWater& water, double celsius, double pH);
    // The signed charge of a solute's component; a charge of 0 is an error 11 that names
    // the component and says what needed it.
    static int nonZeroCharge(cSolute& solute, std::string_view purpose);
};

}  // namespace drev::model
