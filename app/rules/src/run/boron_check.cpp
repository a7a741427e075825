// Boron data of the system's membranes and the removal of boron from a feed water.
#include "drev/rules/run/boron_check.h"

#include <string>

#include "drev/base/error.h"
#include "drev/rules/settings/program_state.h"
#include "drev/model/model.h"

namespace drev::rules {
namespace {

constexpr const char* kBoricAcid = "H3BO3";
constexpr const char* kBorate = "H2BO3";

// A B value of exactly 0 for a boron species (named exactly so): no boron data.
bool lacksBoronData(model::cBValue& entry) {
    const std::string& species = entry.Component()->C_Name();
    return (species == kBorate || species == kBoricAcid) && entry.Qty()->Value() == 0.0;
}

void zeroSolute(model::cSolute& solute) {
    solute.Concentration()->Value(0.0);
    solute.Equiv_Conc()->Value(0.0);
    solute.Balance_Conc()->Value(0.0);
}

}  // namespace

bool HasMembraneWithoutBoronData(const std::shared_ptr<model::cDREVSys>& system) {
    if (!system) raise(err::ObjectNotSet, "There is no system whose membranes could be checked for boron data.",
                       "HasMembraneWithoutBoronData");
    bool lacking = false;
    for (const auto& pass : *system->Passes()) {
        for (const auto& stage : *pass->Stages()) {
            auto elements = stage->PressureVessels()->PV()->Elements();
            if (elements->Count() == 0) continue;
            auto membrane = elements->Item(1)->Membrane();
            auto calcium = membrane->B_value_Ca_stream();
            auto magnesium = membrane->B_value_Mg_stream();
            auto sodium = membrane->B_value_Na_stream();
            // Same species in the same order in all three lists; every stage is read
            // to the end, so a short list fails wherever it is.
            for (long k = 1; k <= calcium->Count(); ++k)
                for (const auto& list : {calcium, magnesium, sodium})
                    if (lacksBoronData(*list->Item(k))) lacking = true;
        }
    }
    return lacking;
}

void RemoveBoronFromWater(const std::shared_ptr<model::cWater>& water, bool showMessage) {
    if (!water) return;
    auto solutes = water->Impurities();
    auto boricAcid = solutes->Item(water->fdSoluteIndex(kBoricAcid));
    auto borate = solutes->Item(water->fdSoluteIndex(kBorate));
    if (showMessage && borate->Concentration()->Value() + boricAcid->Concentration()->Value() > 0)
        prompts().message(std::string(kBoronIgnoredMessage), MsgButtons::OK, MsgIcon::None,
                          std::string(kBoronMessageTitle));
    zeroSolute(*boricAcid);
    zeroSolute(*borate);
}

}  // namespace drev::rules
