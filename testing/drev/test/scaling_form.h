#pragma once
// An entry form holding a project of one feed case, as the "Scaling" tab finds it after
// the form's load: the case of feed_cases.h with its saturation entries and TDS unit,
// the dosing chemicals in their pick list, the feed tab's TDS field showing the blend's
// TDS, and the scaling grid built. No test framework here: the widget tests use it too.
#include <memory>
#include <string>

#include "drev/rules/form/feed_controls.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/rules/scaling/scaling_tab.h"
#include "drev/rules/settings/program_state.h"
#include "drev/model/model.h"
#include "drev/storage/formatting.h"
#include "drev/storage/globals.h"
#include "drev/storage/numbers.h"
#include "drev/storage/water_lists.h"
#include "drev/runtime/network_parts.h"
#include "drev/test/calculation_laws.h"
#include "drev/test/feed_cases.h"

namespace drev::test {

// A project of one case of the design, temperatures in °C (or °F: unit 2, the design's
// temperature converted).
inline std::shared_ptr<model::cDREVProject> scalingProject(const FeedDesign& design, std::int16_t temperatureUnit = 1) {
    auto item = buildFeedCase(design);
    item->WaterFed()->TDS()->Unit("mg/l");
    storage::InitSaturatedChems(item->WaterFed());
    item->Fed_Adjusted()->pH(item->WaterFed()->pH());
    if (temperatureUnit == 2) {
        for (const auto& water : {item->WaterFeeds()->Item(1), item->WaterFed()}) {
            water->Temperature()->Unit_Index(2);
            water->Temperature()->Unit("F");
            water->Temperature()->Value(design.temperature * 9 / 5 + 32);
        }
    }
    auto project = std::make_shared<model::cDREVProject>();
    project->Temperature_Unit(temperatureUnit);
    project->Proj_Cases()->Add(item);
    return project;
}

// The form's state after its load, for the project's first case.
inline void loadScalingForm(rules::form::frmEntry& form, const std::shared_ptr<model::cDREVProject>& project) {
    using rules::form::ControlId;
    rules::state().CurCase = 1;
    form.CurrentProject = project;
    form.CurrentFeedNum = 1;
    form.ScalingFeedOK = true;
    auto item = form.currentCase();
    // The feed tab's TDS field.
    form.state.setCaption(rules::form::feed_tab::Tds, storage::FormatByMagnitude(item->WaterFed()->TDS()->Value()));
    std::vector<std::string> chemicals;
    for (const auto& chemical : *storage::state().DosingChemList) chemicals.push_back(chemical->RName());
    form.state.setItems(rules::form::scaling_tab::ScalingChemical, chemicals);
    form.scaling().InitScalingGrid();
}

// What the "Scaling" tab of the form shows, for the laws of what GO shows: the grid, the
// fields shown (the pH and index fields stand in the dosing frame) and the case's feeds
// and pass recycle.
inline laws::ScalingShown scalingTabShown(rules::form::frmEntry& form) {
    namespace tab = rules::form::scaling_tab;
    laws::ScalingShown s;
    rules::form::FormState& state = form.state;
    const rules::form::CellGrid& grid = state.grid(rules::form::kScalingGrid);
    for (int row = 1; row <= grid.rows(); ++row)
        s.grid.push_back({grid.at(row, 1), grid.at(row, 2), grid.at(row, 3), grid.at(row, 4)});
    const bool dosingFrame = state.at(tab::DosingFrame).visible;
    for (const rules::form::NamedControl& f : {tab::AdjustedPH, tab::ScalingTemperature, tab::ScalingRecovery, tab::TargetIndex})
        if (state.at(f).visible && (dosingFrame || (f != tab::AdjustedPH && f != tab::TargetIndex)))
            s.fields[std::string(f.objectName)] = state.text(f);
    auto item = form.currentCase();
    s.feedWaters = item->WaterFeeds()->Count();
    s.dosing = state.at(tab::AdjustedPHOption).value != 0;
    s.passRecycle = runtime::PassRecycleOn(*item->System());
    s.decimalSeparator = storage::state().NumberLocale.decimalSeparator;
    return s;
}

}  // namespace drev::test
