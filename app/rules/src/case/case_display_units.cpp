// The project's display units: every stored temperature, flow or pressure of every case is
// expressed in the project's unit, so changing a unit re-expresses them all and refreshes
// the fields of the case shown. A change of unit is a change of the project.
#include <string>

#include "drev/rules/form/entry_form_support.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/case/case_editing.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/configuration/configuration_fields.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/configuration/passes.h"
#include "drev/rules/diagram/flow_diagram.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/feed/feed_text.h"
#include "drev/rules/scaling/scaling_support.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/formatting.h"
#include "drev/storage/globals.h"
#include "drev/storage/units.h"
#include "drev/rules/checks/design_checks_support.h"
#include "drev/rules/checks/pass_flux.h"
#include "drev/rules/water_chemistry/feed_chemistry.h"

namespace drev::rules::form {
namespace {

using storage::FormatByMagnitude;

// A value shown in a field that shows "None" for zero.
std::string valueOrNone(double value, const std::string& noneText) {
    // The test is for exactly zero: a tiny value that is not zero still goes through
    // FormatByMagnitude and shows as a number.
    return value == 0 ? noneText : FormatByMagnitude(value);
}

}  // namespace

// Finds the pass picked in the pass list by comparing trimmed, upper-case names, so spacing and
// letter case do not matter; of several passes with the same name the first wins. position is the
// pass's place counted from 1, and stays 0 with a null result when no name matches.
std::shared_ptr<model::cSystemPass> CaseEditing::currentPass(const std::shared_ptr<model::cDREVSys>& system,
                                                               int& position) {
    position = 0;
    const std::string chosen = detail::upperTrim(form_.state.text(configuration_tab::PassList));
    auto passes = system->Passes();
    for (long k = 1; k <= passes->Count(); ++k) {
        auto pass = passes->Item(k);
        if (detail::upperTrim(detail::variantText(pass->Pass_Name())) == chosen) {
            position = static_cast<int>(k);
            return pass;
        }
    }
    return nullptr;
}

// A null pass gives a null stage, so the result of currentPass can be handed straight in. The
// picked name only selects a stage entry; the stage returned is the one at that entry's ID.
std::shared_ptr<model::cStage> CaseEditing::currentStage(const std::shared_ptr<model::cSystemPass>& pass) {
    if (!pass) return nullptr;
    const std::string chosen = detail::upperTrim(form_.state.text(configuration_tab::StageList));
    auto stages = pass->Stages();
    for (const auto& stage : *stages) {
        if (detail::upperTrim(stage->Stage_Name()) != chosen) continue;
        // The stage's ID is its position in the pass.
        const int position = stage->ID();
        // An ID outside 1 to Count ends the search with null; later stages of the same name are
        // not tried.
        return position >= 1 && position <= stages->Count() ? stages->Item(position) : nullptr;
    }
    return nullptr;
}

// Sets the unit captions, stores the new unit in the project and then converts the stored
// temperatures. The KeptDesigns object lives until the function returns, so it spans the
// conversion too.
void CaseEditing::optTempUnit_Click(int /*Index*/) {
    auto project = form_.CurrentProject;
    // Another unit expresses the same design: the fields it writes change no case's.
    const KeptDesigns designs(project);
    // Must be read before the project's unit is overwritten below: it is both the test for a real
    // change and the unit the stored values are converted from. Choosing the unit already in use
    // converts nothing and leaves ProjChanged alone.
    const std::int16_t oldUnit = project->Temperature_Unit();
    const bool celsius = form_.state.at(project_info_tab::CelsiusOption).value != 0;
    for (const ControlId& id : form_.state.controls())
        if (id.name == "lblTempUnit") form_.state.setCaption(id, celsius ? "C" : "F");
    project->Temperature_Unit(celsius ? storage::tuCelsius : storage::tuFahrenheit);
    if (project->Temperature_Unit() != oldUnit) ConvertAllTemperatures(project->Temperature_Unit(), oldUnit);
}

void CaseEditing::SetWaterTemperature(const std::shared_ptr<model::cWater>& Water, double Value,
                                      std::int16_t UnitIndex) {
    // The rules:: qualifier is needed: without it the name would resolve to this member, which
    // would call itself without end.
    rules::SetWaterTemperature(Water, Value, UnitIndex);
}

// Converts the stored numbers in place, so it must run once per change of unit. For example 25 °C
// becomes 77 °F; a second call with the same arguments would take the 77 as Celsius and give
// 170.6.
void CaseEditing::ConvertAllTemperatures(std::int16_t NewUnit, std::int16_t OldUnit) {
    const storage::cDREVMain main;
    FormState& state = form_.state;
    // Stores the converted temperature and hands it back, so the fields of the case shown can be
    // filled from the same number. A water passed in twice would be converted twice.
    auto convert = [&](const std::shared_ptr<model::cWater>& water) {
        const double value = main.ConvertUnit(NewUnit, storage::ucTemperature, water->Temperature()->Value(), OldUnit);
        SetWaterTemperature(water, value, NewUnit);
        return value;
    };
    auto project = form_.CurrentProject;
    auto cases = project->Proj_Cases();
    for (long position = 1; position <= cases->Count(); ++position) {
        auto item = cases->Item(position);
        // CurCase is a place in the collection, not a case number, hence the comparison with
        // position. Stored values change in every case; text fields change only for this one.
        const bool current = position == rules::state().CurCase;
        for (const auto& feed : *item->WaterFeeds()) {
            const double value = convert(feed);
            // A case can have several feeds but the form shows one at a time, so only the feed
            // whose number is CurrentFeedNum writes to the field.
            if (current && feed->FeedNum() == form_.CurrentFeedNum)
                state.setText("txtFeed", feed_text::FeedTemperature,
                              feed_text::shownIn(feed_text::FeedTemperature, value));
        }
        const double blend = convert(item->WaterFed());
        if (current)
            state.setText("txtFeed", feed_text::SystemTemperature,
                          feed_text::shownIn(feed_text::SystemTemperature, blend));
        const double adjusted = convert(item->Fed_Adjusted());
        if (current) {
            state.setText(scaling_tab::ScalingTemperature,
                          scaling_support::shownIn(scaling_tab::ScalingTemperature, adjusted));
            // Copies the text written just above, so both fields show the same string; it has to
            // come after that line.
            state.setText(configuration_tab::OperatingTemperature, state.text(scaling_tab::ScalingTemperature));
        }
        auto system = item->System();
        // The streams are held separately at system, pass and stage level, so all three levels are
        // walked; one left out would keep its old number under the new unit.
        for (const auto& stream : {system->feed_stream(), system->Concentrate_Stream(), system->permeate_stream()})
            convert(stream);
        for (const auto& pass : *system->Passes()) {
            for (const auto& stream : {pass->feed_stream(), pass->Concentrate_Stream(), pass->permeate_stream()})
                convert(stream);
            for (const auto& stage : *pass->Stages())
                for (const auto& stream : {stage->feed_stream(), stage->Concentrate_Stream(), stage->permeate_stream()})
                    convert(stream);
        }
    }
    rules::state().ProjChanged = true;
}

// Expects the project to hold the new flow unit and unit set ID already, since it reads both from
// there. The old index comes as an argument because the project no longer has it.
void CaseEditing::ConvertFlowUnit(std::int16_t OldFlowIndex, const std::string& NewFlowUnitText) {
    const storage::cDREVMain main;
    FormState& state = form_.state;
    auto project = form_.CurrentProject;
    const std::int16_t newIndex = project->Flow_Unit_Idx();
    auto cases = project->Proj_Cases();
    for (long position = 1; position <= cases->Count(); ++position) {
        auto item = cases->Item(position);
        // Every flow of the case once, the blended feed's among them.
        main.ReCalcProjOnConvUnit(item, OldFlowIndex, newIndex, NewFlowUnitText, storage::ucFlowRate, false);
        // Every pass's area and flux in the new unit set's units (gfd or lmh), not only the
        // pass shown: a pass shows its flux as held once it has one.
        for (const auto& pass : *item->System()->Passes())
            UpdatePassAverageFlux(pass, static_cast<std::int16_t>(project->Unit()->ID()), true);
        if (position != rules::state().CurCase) continue;

        // The field is rewritten only when it holds a number now; blank or other text is left as
        // it is.
        if (storage::ReadNumber(state.text(feed_tab::FeedFlow)))
            state.setText(feed_tab::FeedFlow, FormatByMagnitude(item->WaterFed()->Flow()->Value()));
        auto system = item->System();
        state.setText(configuration_tab::SystemPermeateFlow, FormatByMagnitude(system->permeate_stream()->Flow()->Value()));
        state.setText(configuration_tab::BlendFlow, FormatByMagnitude(system->BlendPermeateFlow()->Value()));
        int passPosition = 0;
        auto pass = currentPass(system, passPosition);
        // Without a pass picked, the pass and stage fields are left alone. The loop must go on
        // rather than return: the cases after this one still need converting, and ProjChanged is
        // set after the loop.
        if (!pass) continue;
        form_.system().UpdatePassFlux(pass, true);
        // The pass's flows as showing the pass shows them: its permeate stream, which after a
        // run is the calculated permeate, not the recovery times the feed.
        state.setText(configuration_tab::PermeateFlow,
                      syscfg_fields::shownIn(fldPermeateFlow, pass->permeate_stream()->Flow()->Value()));
        state.setText(configuration_tab::FeedFlow, syscfg_fields::shownIn(fldFeedFlow, pass->feed_stream()->Flow()->Value()));
        state.setText(configuration_tab::PassRecycle, valueOrNone(ShownPassRecycle(*system, pass), form_.NoneText));
        if (auto stage = currentStage(pass))
            state.setText(configuration_tab::StageRecycleFlow, valueOrNone(stage->RecircleStream()->Flow()->Value(), form_.NoneText));
    }
    rules::state().ProjChanged = true;
}

// Follows the same pattern as ConvertFlowUnit: the project already holds the new pressure unit,
// every case is converted, and only the case shown has its stage fields rewritten.
void CaseEditing::ConvertPressureUnit(std::int16_t OldPressureIndex, const std::string& NewPressureUnitText) {
    const storage::cDREVMain main;
    FormState& state = form_.state;
    auto project = form_.CurrentProject;
    const std::int16_t newIndex = project->Press_Unit_Idx();
    auto cases = project->Proj_Cases();
    for (long position = 1; position <= cases->Count(); ++position) {
        auto item = cases->Item(position);
        main.ReCalcProjOnConvUnit(item, OldPressureIndex, newIndex, NewPressureUnitText, storage::ucPressure, false);
        if (position != rules::state().CurCase) continue;
        int passPosition = 0;
        // passPosition only satisfies currentPass's signature; its value is not used here.
        auto stage = currentStage(currentPass(item->System(), passPosition));
        if (!stage) continue;
        state.setText(configuration_tab::FeedPressure, valueOrNone(stage->BoosterPump()->Pressure()->Value(), form_.NoneText));
        state.setText(configuration_tab::BackPressure, valueOrNone(stage->BackPressure()->Value(), form_.NoneText));
    }
    rules::state().ProjChanged = true;
}

// ---------------------------------------------------------------- the unit set

void CaseEditing::UnitSetChosen(const PickedEntry& chosen) {
    // The order matters: previous units are read, the new set is stored in the project, and only
    // then are values converted, because the conversions take the new units from the project.
    const std::int32_t number = chosen.number;
    auto project = form_.CurrentProject;
    auto unitSet = project->Unit();
    const std::string name = trim(form_.state.text(project_info_tab::UnitSet));
    if (trim(unitSet->RName()).empty() || unitSet->RName() != name) unitSet->RName(name);
    // A number below 1 means the pick carried no usable ID, so the ID is looked up by the set's
    // name.
    const std::int32_t id = number < 1 ? rules::detail::drevMain().GetDescID(storage::state().UnitSetList, name) : number;
    // An index of 0 or below counts as unit 1. With a stored 0, a set whose flow unit is 1
    // converts nothing, while one whose flow unit is 3 converts from 1 to 3.
    const std::int16_t previousFlow = project->Flow_Unit_Idx() > 0 ? project->Flow_Unit_Idx() : std::int16_t{1};
    const std::int16_t previousPressure = project->Press_Unit_Idx() > 0 ? project->Press_Unit_Idx() : std::int16_t{1};
    unitSet->ID(id);
    project->Flow_Unit_Idx(storage::FlowUnitOfUnitSet(static_cast<std::int16_t>(id)));
    project->Press_Unit_Idx(storage::PressureUnitOfUnitSet(id));
    const std::string flowUnit = storage::GetUnitNameByIndex(project->Flow_Unit_Idx(), storage::state().FlowUnits);
    const std::string pressureUnit = storage::GetUnitNameByIndex(project->Press_Unit_Idx(), storage::state().PressUnits);
    // Flow and pressure are tested separately, so a set that changes only one of them leaves the
    // other's stored values untouched.
    if (project->Flow_Unit_Idx() != previousFlow) ConvertFlowUnit(previousFlow, flowUnit);
    if (project->Press_Unit_Idx() != previousPressure)
        ConvertPressureUnit(previousPressure, pressureUnit);
    if (storage::state().UnitSetList) {
        for (const auto& entry : *storage::state().UnitSetList) {
            // Null entries are skipped, and the first entry with the ID is used. When none
            // matches, the status caption and unit labels stay as they were.
            if (!entry || entry->ID() != id) continue;
            std::string used = kUnitSetUsedText;
            bool first = true;
            for (const auto& description : *entry->Descs()) {
                if (!first) used += "; ";
                // Descriptions are joined with "; " between them only: "a" and "b" add "a; b" to
                // the leading text.
                used += description;
                first = false;
            }
            form_.state.setCaption(entry_window::UnitSetStatus, used);
            SetUnitLabels(entry);
            break;
        }
    }
    // Comes last so that the diagram loads its data after the conversions; it runs even when
    // neither unit changed.
    form_.diagram().LoadDiagramData();
}

}  // namespace drev::rules::form
