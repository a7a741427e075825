// Average flux of a pass, the largest recycle from the later passes to pass 1 and the
// recycle factor of a stage.
#include <cmath>

#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/configuration/configuration_rules.h"
#include "drev/rules/checks/pass_flux.h"
#include "drev/rules/configuration/configuration_fields.h"
#include "drev/runtime/network_parts.h"
#include "drev/storage/formatting.h"

namespace drev::rules {
namespace {

// Recoveries from this one up give no recycle factor.
constexpr double kHighestRecycleRecovery = 0.99;

std::int16_t unitSetOf(const std::shared_ptr<model::cDREVProject>& project) {
    if (!project) raise(err::ObjectNotSet, "The entry form holds no project.", "SystemTabRules");
    return static_cast<std::int16_t>(project->Unit()->ID());
}

}  // namespace

void SystemTabRules::UpdatePassFlux(const std::shared_ptr<model::cSystemPass>& pass, bool recalcArea) {
    UpdatePassAverageFlux(pass, unitSetOf(CurrentProject), recalcArea);
    auto averageFlux = pass->Ave_Flux();
    // The field shows the flux of the pass on display; another pass's flux is only kept.
    if (!isPassShown(pass)) return;
    view_.ShowField(fldAverageFlux, syscfg_fields::shownIn(fldAverageFlux, averageFlux->Value()));
    view_.ShowFluxUnit(averageFlux->Unit());
}

bool SystemTabRules::isPassShown(const std::shared_ptr<model::cSystemPass>& pass) {
    const std::int16_t shown = view_.GetCurrentPassIndex();
    auto passes = CurrentSystem()->Passes();
    return shown >= 1 && shown <= passes->Count() && passes->Item(shown) == pass;
}

void SystemTabRules::UpdatePassRecycleRatio() {
    auto passes = CurrentSystem()->Passes();
    if (passes->Count() == 0) return;
    auto first = passes->Item(1);
    const double feed = first->feed_stream()->Flow()->Value();
    if (!(feed > 0)) return;
    // The recycle as the field shows it, held to what pass 2's concentrate gives.
    first->Conc_Ratio(runtime::PassRecycleFlow(*CurrentSystem()) / feed);
    if (view_.GetCurrentPassIndex() == 1) view_.ShowField(fldConcRatio, storage::FormatByMagnitude(first->Conc_Ratio()));
}

double SystemTabRules::CalcMaxPassRecycle() { return runtime::MostPassRecycle(*CurrentSystem()); }

double SystemTabRules::CalcRecycleFactor() {
    auto passes = CurrentSystem()->Passes();
    const std::int16_t current = view_.GetCurrentPassIndex();
    if (current < 1 || current > passes->Count()) return 0;
    const double recovery = passes->Item(current)->Recovery();
    return recovery < kHighestRecycleRecovery ? chk::div(1.0, 1.0 - recovery, "the recycle factor") : 0.0;
}

bool SystemTabRules::ApplyPassFlux(std::int32_t passNumber, double flux) {
    auto pass = CurrentSystem()->Passes()->Item(passNumber);
    const std::int16_t unitSet = unitSetOf(CurrentProject);
    UpdatePassTotalArea(pass, unitSet);
    if (!(flux > 0 && std::isfinite(flux))) {
        prompts().message(kFluxPositiveText);
        return false;
    }
    // The flux that one flow unit of permeate gives over the pass's area.
    std::string unit;
    const double fluxPerFlow = CalcAverageFlux(unitSet, 1.0, pass->TotalArea()->Value(), unit);
    if (!(fluxPerFlow > 0)) {
        prompts().message(kFluxWithoutAreaText);
        return false;
    }
    return SetPassFlowSpec(passNumber, chk::div(flux, fluxPerFlow, "the permeate flow of the flux"), pfPermeateFlow);
}

}  // namespace drev::rules
