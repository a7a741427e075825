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

// The template's quantities, taken once: reading a total of dissolved solids that is 0
// sums the solutes again, and the sum cannot change while only marks are copied.
struct TemplateMarks {
    explicit TemplateMarks(model::cWater& water)
        : flow(water.Flow()),
          pressure(water.Pressure()),
          temperature(water.Temperature()),
          concentration(water.TDS()) {}

    void stream(const std::shared_ptr<model::cWater>& target) const {
        copyMarks(target->Flow(), flow);
        copyMarks(target->Pressure(), pressure);
        copyMarks(target->Temperature(), temperature);
        copyMarks(target->TDS(), concentration);
    }
    template <class Holder>
    void threeStreams(const Holder& holder) const {
        stream(holder->feed_stream());
        stream(holder->permeate_stream());
        stream(holder->Concentrate_Stream());
    }
    // A pass with its pump, stages, vessels and elements.
    void pass(model::cSystemPass& pass) const {
        threeStreams(&pass);
        copyMarks(pass.SideFeed()->Dosing_Amt(), concentration);
        copyMarks(pass.Pump()->Pressure(), pressure);
        copyMarks(pass.ExitPressure(), pressure);
        copyMarks(pass.Pump()->Set_Point(), flow);
        for (const auto& stage : *pass.Stages()) {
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

    std::shared_ptr<model::cQty> flow;
    std::shared_ptr<model::cQty> pressure;
    std::shared_ptr<model::cQty> temperature;
    std::shared_ptr<model::cQty> concentration;
};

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
    const TemplateMarks marks(*Water);
    copyMarks(Case->AcidAdded(), marks.concentration);
    marks.stream(Case->Fed_Adjusted());
    marks.stream(Case->Fed_Rejected());
    for (const auto& feed : *Case->WaterFeeds()) marks.stream(feed);

    auto system = Case->System();
    marks.threeStreams(system);
    for (const auto& pass : *system->Passes()) marks.pass(*pass);
}

void cDREVMain::AssignPassUnits(const std::shared_ptr<model::cSystemPass>& Pass,
                                const std::shared_ptr<model::cWater>& Water) const {
    TemplateMarks(*Water).pass(*Pass);
}

}  // namespace drev::storage
