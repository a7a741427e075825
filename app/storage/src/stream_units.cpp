// The unit marks of a case: every stream and every flow, pressure and dose quantity of the
// case takes the unit index and unit text of the matching quantity of one template water
// (the case's blended feed). Only the marks are copied; no value changes.
#include "drev/model/model.h"
#include "drev/storage/drev_main.h"

namespace drev::storage {
namespace {

void copyMarks(const std::shared_ptr<model::cQty>& target, const std::shared_ptr<model::cQty>& source) {
    target->Unit_Index(source->Unit_Index());
    target->Unit(source->Unit());
}

}  // namespace

void cDREVMain::AssignStreamUnits(const std::shared_ptr<model::cWater>& Target,
                                  const std::shared_ptr<model::cWater>& Source) const {
    copyMarks(Target->Flow(), Source->Flow());
    copyMarks(Target->Pressure(), Source->Pressure());
    copyMarks(Target->Temperature(), Source->Temperature());
    copyMarks(Target->TDS(), Source->TDS());
}

void cDREVMain::AssignStreamUnit2Proj(const std::shared_ptr<model::cDREVProjItem>& Case,
                                      const std::shared_ptr<model::cWater>& Water) const {
    // The template's quantities are taken once: reading a total of dissolved solids that
    // is 0 sums the solutes again, and the sum cannot change while only marks are copied.
    const auto flow = Water->Flow();
    const auto pressure = Water->Pressure();
    const auto temperature = Water->Temperature();
    const auto concentration = Water->TDS();
    auto streamUnits = [&](const std::shared_ptr<model::cWater>& target) {
        copyMarks(target->Flow(), flow);
        copyMarks(target->Pressure(), pressure);
        copyMarks(target->Temperature(), temperature);
        copyMarks(target->TDS(), concentration);
    };
    auto threeStreams = [&](auto& holder) {
        streamUnits(holder->feed_stream());
        streamUnits(holder->permeate_stream());
        streamUnits(holder->Concentrate_Stream());
    };

    copyMarks(Case->AcidAdded(), concentration);
    streamUnits(Case->Fed_Adjusted());
    streamUnits(Case->Fed_Rejected());
    for (const auto& feed : *Case->WaterFeeds()) streamUnits(feed);

    auto system = Case->System();
    threeStreams(system);
    for (const auto& pass : *system->Passes()) {
        threeStreams(pass);
        copyMarks(pass->SideFeed()->Dosing_Amt(), concentration);
        copyMarks(pass->Pump()->Pressure(), pressure);
        copyMarks(pass->ExitPressure(), pressure);
        copyMarks(pass->Pump()->Set_Point(), flow);
        for (const auto& stage : *pass->Stages()) {
            copyMarks(stage->BackPressure(), pressure);
            copyMarks(stage->BoosterPump()->Pressure(), pressure);
            copyMarks(stage->PressDropInPlumbing(), pressure);
            copyMarks(stage->RecircleStream()->Flow(), flow);
            threeStreams(stage);
            auto vessel = stage->PressureVessels()->PV();
            threeStreams(vessel);
            for (const auto& element : *vessel->Elements()) threeStreams(element);
        }
    }
}

}  // namespace drev::storage
