// Conversion of a whole case between unit sets: every stored quantity of one category
// (temperature, flow or pressure) in the case's waters and system.
#include <cstdint>
#include <string>

#include "drev/model/model.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"

namespace drev::storage {
namespace {

// Value, then unit index, then unit text — in this order.
void convertQuantity(const cDREVMain& main, model::cQty& quantity, std::int16_t fromIndex, std::int16_t toIndex,
                     const std::string& unitText, UnitCategory category) {
    // ConvertUnit takes the target index first and the source index last. Both are 16-bit
    // integers, so swapping them would still compile and convert the wrong way. The source is the
    // caller's fromIndex, which need not equal the index the quantity carries.
    quantity.Value(main.ConvertUnit(toIndex, category, quantity.Value(), fromIndex));
    quantity.Unit_Index(toIndex);
    quantity.Unit(unitText);
}

// The unit a quantity is converted from: the given one, or (when it is negative) the
// unit index that the deciding quantity carries.
std::int16_t sourceIndex(std::int16_t fromIndex, const std::shared_ptr<model::cQty>& deciding) {
    // Zero counts as a given unit; only a negative fromIndex defers to the quantity. With -1 and a
    // quantity marked 2 the result is 2, with 0 it is 0 whatever the mark. Call this before
    // converting the deciding quantity, because conversion overwrites its index.
    return fromIndex >= 0 ? fromIndex : deciding->Unit_Index();
}

}  // namespace

// Handles one category of one stream and leaves its other quantities alone. A null stream is
// ignored, so callers may pass optional streams unchecked. Equal indices change labels only, never
// values.
void cDREVMain::ConvertStreamUnits(std::int16_t FromIndex, std::int16_t ToIndex,
                                   const std::shared_ptr<model::cWater>& Stream, const std::string& UnitText,
                                   UnitCategory Category) const {
    if (!Stream) return;
    if (FromIndex == ToIndex) {
        // Nothing to convert. A quantity that carries no unit mark yet (a stream made while
        // the case was in these units, such as a blend point's) takes the mark, so that a
        // later conversion knows its unit.
        auto mark = [&](const std::shared_ptr<model::cQty>& quantity) {
            // Only index 0 counts as unmarked, and only a positive target can serve as a mark. A
            // quantity already marked 3 keeps its index and text even when both arguments are 1.
            if (quantity->Unit_Index() != 0 || ToIndex <= 0) return;
            quantity->Unit_Index(ToIndex);
            quantity->Unit(UnitText);
        };
        if (Category == ucTemperature) mark(Stream->Temperature());
        if (Category == ucFlowRate) mark(Stream->Flow());
        // Each pressure is judged by its own mark here, whereas in the conversion below the
        // stream's pressure decides for both.
        if (Category == ucPressure) {
            mark(Stream->Pressure());
            mark(Stream->OsmoticPressure());
        }
        return;
    }
    switch (Category) {
        case ucTemperature: {
            auto temperature = Stream->Temperature();
            convertQuantity(*this, *temperature, sourceIndex(FromIndex, temperature), ToIndex, UnitText, Category);
            break;
        }
        case ucFlowRate: {
            auto flow = Stream->Flow();
            convertQuantity(*this, *flow, sourceIndex(FromIndex, flow), ToIndex, UnitText, Category);
            break;
        }
        case ucPressure: {
            // The osmotic pressure follows the unit of the stream's pressure.
            auto pressure = Stream->Pressure();
            // Fixed before either conversion: converting the pressure sets its index to ToIndex.
            // Read afterwards with a negative FromIndex, a pair going from 1 to 2 would have its
            // osmotic pressure converted from 2 to 2, leaving the old number under the new label.
            const std::int16_t from = sourceIndex(FromIndex, pressure);
            convertQuantity(*this, *pressure, from, ToIndex, UnitText, Category);
            convertQuantity(*this, *Stream->OsmoticPressure(), from, ToIndex, UnitText, Category);
            break;
        }
        default:
            break;
    }
}

// Walks the case from its feeds through system, passes and stages down to the elements, for one
// category per call. A non-negative FromIndex is applied to the streams without looking at their
// marks, so repeating such a call would convert their values twice. With a negative one, a repeat
// finds ToIndex on the deciding quantities and converts from that unit to itself.
void cDREVMain::ReCalcProjOnConvUnit(const std::shared_ptr<model::cDREVProjItem>& Case, std::int16_t FromIndex,
                                     std::int16_t ToIndex, const std::string& UnitText, UnitCategory Category,
                                     bool SkipFeeds) const {
    if (!Case) return;
    auto streams = [&](std::initializer_list<std::shared_ptr<model::cWater>> waters) {
        for (const auto& water : waters) ConvertStreamUnits(FromIndex, ToIndex, water, UnitText, Category);
    };
    auto blendAndSplitPoints = [&](const std::shared_ptr<model::colConvergences>& blends,
                                   const std::shared_ptr<model::colDivergences>& splits) {
        if (blends)
            for (const auto& blend : *blends) streams({blend->Feed1_Stream(), blend->Feed2_Stream(), blend->Out_Stream()});
        if (splits)
            for (const auto& split : *splits) streams({split->feed_stream(), split->Out1_Stream(), split->Out2_Stream()});
    };
    // Streams are visited even when this is false, because they may still need their unit marks.
    // The pump, stage and blend quantities handled directly below get no marking, so they are
    // skipped then.
    const bool changes = FromIndex != ToIndex;

    // SkipFeeds spares the case's own feed streams and, further down, the pump set point with the
    // side stream. The feed streams of system, passes, stages, vessels and elements are converted
    // regardless.
    if (!SkipFeeds) {
        streams({Case->WaterFed(), Case->Fed_Adjusted(), Case->Fed_Rejected()});
        for (const auto& feed : *Case->WaterFeeds()) streams({feed});
    }

    auto system = Case->System();
    streams({system->feed_stream(), system->permeate_stream(), system->Concentrate_Stream()});
    // The blend flow is converted from the index it carries, even when FromIndex is given, so that
    // index must agree with its value on entry.
    if (Category == ucFlowRate && changes)
        if (auto blendFlow = system->BlendPermeateFlow())
            convertQuantity(*this, *blendFlow, blendFlow->Unit_Index(), ToIndex, UnitText, Category);
    blendAndSplitPoints(system->Convergences(), system->Divergences());

    auto passes = system->Passes();
    if (!passes) return;
    for (const auto& pass : *passes) {
        streams({pass->feed_stream(), pass->permeate_stream(), pass->Concentrate_Stream()});
        blendAndSplitPoints(pass->Convergences(), pass->Divergences());

        if (changes && Category == ucFlowRate) {
            auto setPoint = pass->Pump()->Set_Point();
            // The side stream is a bare number without a unit of its own, so it shares the set
            // point's source unit, taken before the set point is relabelled. For a set point
            // marked 2 and target 1, both go from 2 to 1.
            const std::int16_t from = sourceIndex(FromIndex, setPoint);
            if (from != ToIndex && !SkipFeeds) {
                convertQuantity(*this, *setPoint, from, ToIndex, UnitText, Category);
                pass->SideStream(ConvertUnit(ToIndex, Category, pass->SideStream(), from));
            }
        }
        if (changes && Category == ucPressure) {
            auto pumpPressure = pass->Pump()->Pressure();
            // The pump pressure decides for the exit pressure too: if it is already in the target
            // unit, neither is touched.
            const std::int16_t from = sourceIndex(FromIndex, pumpPressure);
            if (from != ToIndex) {
                convertQuantity(*this, *pumpPressure, from, ToIndex, UnitText, Category);
                convertQuantity(*this, *pass->ExitPressure(), from, ToIndex, UnitText, Category);
            }
        }

        auto stages = pass->Stages();
        if (!stages) continue;
        for (const auto& stage : *stages) {
            if (changes && Category == ucPressure) {
                auto backPressure = stage->BackPressure();
                // The back pressure decides for the booster pump's pressure in the same way.
                const std::int16_t from = sourceIndex(FromIndex, backPressure);
                if (from != ToIndex) {
                    convertQuantity(*this, *backPressure, from, ToIndex, UnitText, Category);
                    convertQuantity(*this, *stage->BoosterPump()->Pressure(), from, ToIndex, UnitText, Category);
                }
                auto plumbing = stage->PressDropInPlumbing();
                // The plumbing loss has its own source unit, since with a negative FromIndex it
                // may be marked differently from the back pressure.
                const std::int16_t plumbingFrom = sourceIndex(FromIndex, plumbing);
                if (plumbingFrom != ToIndex)
                    convertQuantity(*this, *plumbing, plumbingFrom, ToIndex, UnitText, Category);
            }
            if (changes && Category == ucFlowRate) {
                // The stage recycle: its flow only.
                auto recycleFlow = stage->RecircleStream()->Flow();
                const std::int16_t from = sourceIndex(FromIndex, recycleFlow);
                if (from != ToIndex) convertQuantity(*this, *recycleFlow, from, ToIndex, UnitText, Category);
            }

            streams({stage->feed_stream(), stage->permeate_stream(), stage->Concentrate_Stream()});
            // The stage's one vessel and that vessel's elements stand for all of them.
            auto vessel = stage->PressureVessels()->PV();
            streams({vessel->feed_stream(), vessel->permeate_stream(), vessel->Concentrate_Stream()});
            for (const auto& element : *vessel->Elements())
                streams({element->feed_stream(), element->permeate_stream(), element->Concentrate_Stream()});
        }
    }
}

// Passing -1 lets each deciding quantity name its own unit, so a case holding mixed units still
// ends in one set. The marks must therefore be right beforehand.
void ConvertProjectToCalcUnits(const std::shared_ptr<model::cDREVProjItem>& Case) {
    if (!Case) return;
    const cDREVMain main;
    main.ReCalcProjOnConvUnit(Case, -1, tuCelsius, "C", ucTemperature, false);
    main.ReCalcProjOnConvUnit(Case, -1, fuGpm, "gpm", ucFlowRate, false);
    main.ReCalcProjOnConvUnit(Case, -1, puPsig, "psig", ucPressure, false);
}

// Expects a case already in the calculation units. CaseNum counts from 1: with three cases, 0 and
// 4 return without any change. Where the project's unit equals the calculation unit, that category
// only has its unmarked stream quantities labelled.
void ConvertProjectToUserUnits(const std::shared_ptr<model::cDREVProject>& Project, std::int16_t CaseNum,
                               bool SkipFeeds) {
    if (!Project) return;
    auto cases = Project->Proj_Cases();
    if (CaseNum < 1 || CaseNum > cases->Count()) return;
    auto theCase = cases->Item(static_cast<int>(CaseNum));
    const cDREVMain main;

    // The engine's units are assumed for every quantity, whatever its Unit_Index says.
    main.ReCalcProjOnConvUnit(theCase, tuCelsius, Project->Temperature_Unit(),
                              GetUnitNameByIndex(Project->Temperature_Unit(), storage::state().TempUnits), ucTemperature, SkipFeeds);
    main.ReCalcProjOnConvUnit(theCase, fuGpm, Project->Flow_Unit_Idx(),
                              GetUnitNameByIndex(Project->Flow_Unit_Idx(), storage::state().FlowUnits), ucFlowRate, SkipFeeds);
    main.ReCalcProjOnConvUnit(theCase, puPsig, Project->Press_Unit_Idx(),
                              GetUnitNameByIndex(Project->Press_Unit_Idx(), storage::state().PressUnits), ucPressure, SkipFeeds);

    // Pump power is always kilowatts.
    auto passes = theCase->System()->Passes();
    if (!passes) return;
    // Writes the label only; the number is kept as it stands, so it must already be in kilowatts.
    auto labelKilowatt = [](const std::shared_ptr<model::cQty>& power) {
        power->Unit("kw");
        power->Unit_Index(1);
    };
    for (const auto& pass : *passes) {
        labelKilowatt(pass->Pump()->PumpPower());
        if (auto stages = pass->Stages())
            for (const auto& stage : *stages) labelKilowatt(stage->BoosterPump()->PumpPower());
    }
}

}  // namespace drev::storage
