// What the calculate command adds to a case after the engine: units, area and flux, the
// warning codes, and the chemistry of the product streams that the reports show.
#include <cstdint>
#include <memory>
#include <string>

#include "drev/rules/checks/design_checks_support.h"
#include "drev/rules/water_chemistry/feed_chemistry.h"
#include "drev/rules/water_chemistry/feed_scaling.h"
#include "drev/rules/run/calculation_run.h"
#include "drev/rules/checks/design_checks.h"
#include "drev/rules/checks/pass_flux.h"
#include "drev/model/model.h"
#include "drev/storage/units.h"

namespace drev::rules {
namespace {

// The work of one post-run pass over a case in the user's units.
class CaseCompletion {
public:
    CaseCompletion(const std::shared_ptr<model::cDREVProject>& project, std::int16_t caseNumber, const BalanceIons& ions)
        : temperatureUnit_(project->Temperature_Unit()), item_(project->Proj_Cases()->Item(caseNumber)), ions_(ions) {}

    void run() {
        auto system = item_->System();
        auto passes = system->Passes();

        for (const auto& pass : *passes) {
            auto info = pass->DesignInfo();
            for (auto k = info->Count(); k >= 1; --k) info->Remove(k);
        }
        // Every figure of the reports is this calculation's: the TDS of each water the run
        // reports is made afresh from the solutes the engine wrote before anything reads it
        // (the zero-flux test, the indices, the design guidelines, the reports).
        freshTdsOfEveryStream(*system);
        // Each pass names its stages without real permeate: a last element without any
        // permeate, and any element that the applied pressure does not drive.
        for (const auto& pass : *passes) CheckZeroFlux(pass);
        addFeedTemperatureWarning(*system);

        auto permeate = system->permeate_stream();
        auto concentrate = system->Concentrate_Stream();
        balance(*permeate);
        balance(*concentrate);
        indices(concentrate);
        indices(permeate);

        for (const auto& pass : *passes) completePass(pass);

        // The system's permeate and concentrate take the carbon dioxide of their own
        // carbonate at their own pH, as each pass's do: a blended product is not the last
        // pass's permeate, nor the concentrate of two passes the last pass's concentrate.
        equilibrium(*permeate);
        equilibrium(*concentrate);
    }

private:
    double celsius(model::cWater& water) const {
        return detail::drevMain().ConvertUnit(storage::tuCelsius, storage::ucTemperature, water.Temperature()->Value(),
                                              temperatureUnit_);
    }

    // "TempLow" or "TempHigh" for the first pass; a temperature beyond the limits comes
    // back with its flag off and is only the entry form's business.
    void addFeedTemperatureWarning(model::cDREVSys& system) {
        double temperature = celsius(*system.feed_stream());
        bool warn = false;
        const std::string code = CheckFeedTemperature(temperature, storage::tuCelsius, warn);
        if (!code.empty() && warn) system.Passes()->Item(1)->DesignInfo()->Add(code);
    }

    void balance(model::cWater& water) const {
        water.CalBalancedConc(model::CalBase::IonicConc, ions_.cation, ions_.anion);
    }

    // Carbonate equilibrium with the trace floors of carbonate and bicarbonate; its error
    // outputs are not read.
    static void equilibrium(model::cWater& water) {
        std::int32_t errorNumber = 0;
        std::string errorText;
        water.CalcGasEquilibrium(model::CalEquilibrium::calCOO, errorNumber, errorText, g_MinCO3Conc, g_MinHCO3Conc);
    }

    // Saturations, LSI and S&DSI of a product stream at its own temperature.
    void indices(const std::shared_ptr<model::cWater>& water) {
        CalculateWaterIndices(*item_, water, temperatureUnit_);
    }

    // TDS 0: the next read recomputes it from the solutes the engine wrote.
    static void freshTds(model::cWater& water) { water.TDS()->Value(0); }
    template <class Unit>
    static void freshTds(Unit& unit) {
        freshTds(*unit.feed_stream());
        freshTds(*unit.permeate_stream());
        freshTds(*unit.Concentrate_Stream());
    }
    static void freshTds(model::colConvergences& blends, model::colDivergences& splits) {
        for (const auto& blend : blends) {
            freshTds(*blend->Feed1_Stream());
            freshTds(*blend->Feed2_Stream());
            freshTds(*blend->Out_Stream());
        }
        for (const auto& split : splits) {
            freshTds(*split->feed_stream());
            freshTds(*split->Out1_Stream());
            freshTds(*split->Out2_Stream());
        }
    }

    // Every water the run reports: the system's feed, permeate and concentrate, the blend
    // and split points (blending and recycles), each pass, stage, vessel and element. A
    // feed entered as a total TDS keeps that total in the system's feed, which its
    // solutes need not make.
    void freshTdsOfEveryStream(model::cDREVSys& system) const {
        if (item_->EnterIons()) freshTds(*system.feed_stream());
        freshTds(*system.permeate_stream());
        freshTds(*system.Concentrate_Stream());
        freshTds(*system.Convergences(), *system.Divergences());
        for (const auto& pass : *system.Passes()) {
            freshTds(*pass);
            freshTds(*pass->Convergences(), *pass->Divergences());
            for (const auto& stage : *pass->Stages()) {
                freshTds(*stage);
                auto vessel = stage->PressureVessels()->PV();
                freshTds(*vessel);
                for (const auto& element : *vessel->Elements()) freshTds(*element);
            }
        }
    }

    void completePass(const std::shared_ptr<model::cSystemPass>& passObject) {
        model::cSystemPass& pass = *passObject;
        auto concentrate = pass.Concentrate_Stream();
        auto permeate = pass.permeate_stream();
        auto feed = pass.feed_stream();
        balance(*concentrate);
        indices(concentrate);
        balance(*permeate);
        indices(permeate);
        equilibrium(*permeate);
        equilibrium(*concentrate);
        feed->CalBalanceIonConc(ions_.cation, ions_.anion);
        equilibrium(*feed);

        CheckDesignGuidelines(passObject, item_->SmallCommercial());

        auto stages = pass.Stages();
        if (stages->Count() >= 1) {
            auto stageFeed = stages->Item(1)->feed_stream();
            stageFeed->CalBalanceIonConc(ions_.cation, ions_.anion);
            equilibrium(*stageFeed);
        }
    }

    std::int16_t temperatureUnit_;
    std::shared_ptr<model::cDREVProjItem> item_;
    const BalanceIons& ions_;
};

}  // namespace

void CompleteCalculatedCase(const std::shared_ptr<model::cDREVProject>& project, std::int16_t caseNumber,
                            const BalanceIons& ions, bool* inEngineUnits) {
    if (!project) raise(err::ObjectNotSet, "There is no project to complete.", "CompleteCalculatedCase");
    storage::ConvertProjectToUserUnits(project, caseNumber, false);
    if (inEngineUnits) *inEngineUnits = false;
    CalcCaseAreaAndFlux(project, caseNumber);
    CaseCompletion(project, caseNumber, ions).run();
}

}  // namespace drev::rules
