// The calculate command's run: its phases in order and its one error handler.
#include "drev/rules/run/calculation_run.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/factory.h"
#include "drev/rules/settings/log_writer.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/prompts.h"
#include "drev/base/number_text.h"
#include "drev/engine/pump_controller.h"
#include "drev/rules/checks/input_checks.h"
#include "drev/rules/checks/design_checks_support.h"
#include "drev/model/model.h"
#include "drev/runtime/flow_network.h"
#include "drev/runtime/stream_ids.h"
#include "drev/runtime/sys_calc.h"
#include "drev/storage/formatting.h"
#include "drev/storage/units.h"

namespace drev::rules {
namespace {

// What the handler shows and logs of an error.
std::string descriptionOf(const std::exception& error) {
    if (const auto* own = dynamic_cast<const Error*>(&error)) return own->Description;
    return error.what();
}

// Tells the window that the run is busy, and that it is ready again once: at the latest
// when the run ends.
class BusyWindow {
public:
    explicit BusyWindow(const std::function<void(bool)>& busy) : busy_(busy) {
        if (busy_) busy_(true);
    }
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;
    ~BusyWindow() { ready(); }
    void ready() {
        if (busy_ && !ready_) busy_(false);
        ready_ = true;
    }

private:
    const std::function<void(bool)>& busy_;
    bool ready_ = false;
};

// What the engineer entered of the passes that the engine phase writes over: the flows and
// recovery of each pass (its flow specification), its feed pump's pressure and each
// stage's booster pressure, in the user's units. A run that fails after the engine phase
// began puts them back, so that the next run starts from the design, not from the failed
// run's results (a feed pump that missed its set point left a permeate flow of 0, which
// the next run refused).
class EnteredPasses {
public:
    explicit EnteredPasses(model::cDREVProjItem& item) {
        for (const auto& pass : *item.System()->Passes()) {
            Pass kept{pass, pass->feed_stream()->Flow()->Value(), pass->permeate_stream()->Flow()->Value(),
                      pass->Recovery(), pass->Pump()->Pressure()->Value(), {}};
            for (const auto& stage : *pass->Stages()) kept.boosters.push_back(stage->BoosterPump()->Pressure()->Value());
            passes_.push_back(std::move(kept));
        }
    }
    void restore() const {
        for (const Pass& kept : passes_) {
            auto& pass = *kept.pass;
            pass.feed_stream()->Flow()->Value(kept.feed);
            pass.permeate_stream()->Flow()->Value(kept.permeate);
            pass.Recovery(kept.recovery);
            pass.Pump()->Pressure()->Value(kept.pumpPressure);
            auto stages = pass.Stages();
            for (std::size_t s = 0; s < kept.boosters.size() && static_cast<std::int32_t>(s) < stages->Count(); ++s)
                stages->Item(static_cast<std::int32_t>(s) + 1)->BoosterPump()->Pressure()->Value(kept.boosters[s]);
        }
    }

private:
    struct Pass {
        std::shared_ptr<model::cSystemPass> pass;
        double feed, permeate, recovery, pumpPressure;
        std::vector<double> boosters;
    };
    std::vector<Pass> passes_;
};

}  // namespace

std::string MissedSetpointNotice(const model::cDREVProject& project, model::cSystemPass& pass) {
    storage::cDREVMain& units = detail::drevMain();
    std::int16_t flowUnit = project.Flow_Unit_Idx();
    if (flowUnit < storage::fuGpm || flowUnit > storage::fuM3d) flowUnit = storage::fuGpm;
    const std::int16_t pressureUnit = project.Press_Unit_Idx() == storage::puBar ? storage::puBar : storage::puPsig;
    auto flow = [&](double gpm) {
        return storage::FormatByMagnitude(units.ConvertUnit(flowUnit, storage::ucFlowRate, gpm, storage::fuGpm)) + " " +
               storage::GetUnitNameByIndex(flowUnit, storage::state().FlowUnits);
    };
    auto pressure = [&](double psig) {
        return storage::FormatByMagnitude(units.ConvertUnit(pressureUnit, storage::ucPressure, psig, storage::puPsig)) +
               " " + storage::GetUnitNameByIndex(pressureUnit, storage::state().PressUnits);
    };
    return "Pass " + std::to_string(pass.ID()) + ": the feed pump cannot bring the permeate flow up to its set point of " +
           flow(pass.Pump()->Set_Point()->Value()) + ": at its highest pressure, " +
           pressure(engine::Pump::MaximumPressure) + ", the pass gives " +
           flow(pass.permeate_stream()->Flow()->Value()) + ".";
}

void CalculateSystem(const std::shared_ptr<model::cDREVProjItem>& item, xml::Document& results, UserHost* host,
                     bool* inEngineUnits) {
    if (!item) raise(err::ObjectNotSet, "There is no case to calculate.", "CalculateSystem");
    storage::ConvertProjectToCalcUnits(item);
    if (inEngineUnits) *inEngineUnits = true;

    // A pass whose first stage has a booster pump of its own runs without a pass pump
    // pressure.
    auto system = item->System();
    for (const auto& pass : *system->Passes())
        if (pass->Stages()->Item(1)->BoosterPump()->Pressure()->Value() > 0) pass->Pump()->Pressure()->Value(0);

    runtime::BuildFlowNetwork(item);
    runtime::AssignStreamIds(item);

    std::optional<PromptsHost> programHost;
    if (!host) host = &programHost.emplace(prompts());
    auto bridge = ClassFactory::Create<runtime::DREVSysCalc>(runtime::SysCalcProgId);
    bridge->RunSysCalc(system, results, host);
}

void TellMissedSetpoints(const model::cDREVProject& project, model::cDREVProjItem& item,
                         const xml::Document& results, UserHost* host) {
    std::optional<PromptsHost> programHost;
    if (!host) host = &programHost.emplace(prompts());
    auto passes = item.System()->Passes();
    for (const std::int16_t p : runtime::PassesMissingSetpoint(results))
        if (p >= 1 && p <= passes->Count()) host->notify(MissedSetpointNotice(project, *passes->Item(p)));
}

bool CalculateCase(const CalculationRequest& request) {
    BusyWindow window(request.busy);
    std::shared_ptr<model::cDREVProjItem> item;
    bool boronRemoved = false;
    // The case is in the engine's units from the engine phase's conversion until the
    // post-run phase's conversion back; only then does a failure convert it back.
    bool inEngineUnits = false;
    std::optional<EnteredPasses> entered;
    bool engineBegan = false;
    try {
        if (!request.project) raise(err::ObjectNotSet, "There is no project to calculate.", "CalculateCase");
        item = request.project->Proj_Cases()->Item(request.caseNumber);

        // Values that no plant can have are refused before anything of the case changes.
        CheckCalculationInput(request.project, request.caseNumber);
        entered.emplace(*item);
        PrepareCalculationFeed(request.project, request.caseNumber, request.feedSource, request.ions, boronRemoved);
        {
            // The engine's result document is not read here; it ends with this phase.
            xml::Document results;
            engineBegan = true;
            CalculateSystem(item, results, nullptr, &inEngineUnits);
            TellMissedSetpoints(*request.project, *item, results);
        }
        RequirePermeate(*item);
        CompleteCalculatedCase(request.project, request.caseNumber, request.ions, &inEngineUnits);
        WriteCaseReports(request.project, request.caseNumber);
        if (boronRemoved) ReblendCalculationFeed(item, request.ions);
        window.ready();
        rules::state().ProjChanged = true;
        return true;
    } catch (const std::exception& error) {
        window.ready();
        const std::string description = descriptionOf(error);
        // The case back in the user's units when it is in the engine's (converted back once,
        // never a case that is in the user's units already), and the blend with the boron
        // of its feeds again; neither may hide the error itself.
        try {
            if (inEngineUnits) storage::ConvertProjectToUserUnits(request.project, request.caseNumber, false);
        } catch (const std::exception&) {
        }
        try {
            if (boronRemoved) ReblendCalculationFeed(item, request.ions);
        } catch (const std::exception&) {
        }
        // The passes as the engineer entered them, in the user's units.
        try {
            if (engineBegan && entered) entered->restore();
        } catch (const std::exception&) {
        }
        ReportCalculationError(description);
        return false;
    }
}

void ReportCalculationError(const std::string& description) {
    prompts().message(description, MsgButtons::OK);
    try {
        WriteLogEntry(kCalculationLogPrefix + description, rules::state().LogFile);
    } catch (const std::exception&) {
        // The user has seen the error; a log that cannot be written adds nothing to it.
    }
}

void RequirePermeate(model::cDREVProjItem& item) {
    const double permeate = item.System()->permeate_stream()->Flow()->Value();
    if (permeate > 0.0) return;
    raise(err::InvalidArgument,
          "Case " + std::to_string(item.ItemNum()) +
              " gives no permeate: the pumps cannot overcome the back pressure, the losses in the plumbing and the "
              "osmotic pressure. No report was written.",
          "CalculateCase");
}

}  // namespace drev::rules
