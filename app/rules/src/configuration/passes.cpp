// Passes of a system: one appended after the last, or those after a count removed.
#include "drev/rules/configuration/passes.h"

#include <exception>

#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/rules/configuration/stages.h"
#include "drev/runtime/network_parts.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"
#include "drev/storage/pass_names.h"
#include "drev/rules/form/entry_form_support.h"
#include "drev/storage/units.h"
#include "configuration_rules_support.h"

namespace drev::rules {
namespace {

using model::cQty;
using model::cSystemPass;
using model::cWater;

// The plumbing ahead of a new pass's first stage costs 5 psi (from the previous pass, or
// from the feed of a first pass, as in a new case).
constexpr double kPlumbingDropPsi = 5.0;
// A pass pump whose pressure the calculation finds holds this instead of 0.
constexpr double kPressureToCalculate = 0.000001;

using syscfg_support::copyUnit;
using syscfg_support::copyUnitAndFactor;
using syscfg_support::failureText;

// A new pass takes its units and recovery from the pass before it; it is fed with that
// pass's permeate.
void takeOverFromPrevious(cSystemPass& pass, cSystemPass& previous, std::int16_t position) {
    copyUnit(previous.ExitPressure(), pass.ExitPressure());
    copyUnit(previous.feed_stream()->TDS(), pass.feed_stream()->TDS());
    copyUnit(previous.permeate_stream()->TDS(), pass.permeate_stream()->TDS());
    copyUnit(previous.Concentrate_Stream()->TDS(), pass.Concentrate_Stream()->TDS());
    copyUnitAndFactor(previous.Pump()->Pressure(), pass.Pump()->Pressure());
    copyUnitAndFactor(previous.Pump()->Set_Point(), pass.Pump()->Set_Point());
    pass.Recovery(previous.Recovery());

    pass.ID(position);
    pass.PassNum(static_cast<std::int16_t>(previous.PassNum() + 1));

    pass.feed_stream()->Flow()->Value(previous.permeate_stream()->Flow()->Value());
    copyUnit(previous.feed_stream()->Flow(), pass.feed_stream()->Flow());
    copyUnit(previous.permeate_stream()->Flow(), pass.permeate_stream()->Flow());
    copyUnit(previous.Concentrate_Stream()->Flow(), pass.Concentrate_Stream()->Flow());
    copyUnit(previous.TotalArea(), pass.TotalArea());
}

// The first pass of a system that has none is fed with the system feed at the system's
// recovery; its units are set once its first stage is built.
void prepareFirstPass(cSystemPass& pass, model::cDREVSys& system) {
    pass.ID(1);
    pass.PassNum(1);
    pass.Recovery(system.Recovery());
    pass.feed_stream()->Flow()->Value(system.feed_stream()->Flow()->Value());
}

}  // namespace

std::string SetNumberOfPasses(const std::shared_ptr<model::cDREVSys>& system, const std::string& productName) {
    try {
        auto passes = system->Passes();
        const auto n = static_cast<std::int16_t>(passes->Count());
        passes->SysPass(nullptr);
        auto pass = passes->SysPass();
        passes->SysPass(nullptr);   // the new pass is held here only until it is complete
        std::shared_ptr<cSystemPass> previous = n >= 1 ? passes->Item(n) : nullptr;

        if (previous) {
            takeOverFromPrevious(*pass, *previous, static_cast<std::int16_t>(n + 1));
        } else {
            prepareFirstPass(*pass, *system);
        }
        const double passFeed = pass->feed_stream()->Flow()->Value();
        pass->permeate_stream()->Flow()->Value(pass->Recovery() * passFeed);
        pass->Concentrate_Stream()->Flow()->Value((1 - pass->Recovery()) * passFeed);
        pass->Pump()->Pressure()->Value(kPressureToCalculate);
        // Its own name, not one a pass of the system has (a project received may name pass 1
        // "Pass 2").
        std::vector<std::string> inUse;
        for (const auto& each : *passes) inUse.push_back(form::detail::variantText(each->Pass_Name()));
        pass->Pass_Name(model::Variant(storage::FreePassName(pass->PassNum(), inUse)));
        pass->SideStream(0);
        if (pass->PassNum() > 1)
            pass->feed_stream()->Water_Type(storage::cDREVMain().GetDescName(storage::state().WaterTypeList, 1));

        AddStage(pass, productName);   // a failure leaves stage 1 missing, which stops the next step
        auto firstStage = pass->Stages()->Item(1);
        // A first pass takes the project's units, as the system feed carries them, in every
        // stream and quantity, as the pass of a new case does.
        if (!previous) storage::cDREVMain().AssignPassUnits(pass, system->feed_stream());
        auto exitPressure = (previous ? previous : pass)->ExitPressure();
        auto drop = firstStage->PressDropInPlumbing();
        drop->Value(storage::cDREVMain().ConvertUnit(exitPressure->Unit_Index(), storage::ucPressure, kPlumbingDropPsi,
                                                     storage::puPsig));
        copyUnit(exitPressure, drop);
        pass->fouling_factor(firstStage->PressureVessels()->PV()->Elements()->Item(1)->Membrane()->fouling_factor());
        pass->CalcPumpSetPoint();

        passes->Add(pass);

        const double permeate = pass->permeate_stream()->Flow()->Value();
        system->permeate_stream()->Flow()->Value(permeate);
        const double feed = system->feed_stream()->Flow()->Value();
        if (feed > 0) system->Recovery(chk::div(permeate, feed, "the system recovery"));
        return {};
    } catch (const std::exception& error) {
        return failureText(error);
    }
}

void EndPassRecycleOfOnePass(model::cDREVSys& system) {
    auto passes = system.Passes();
    if (passes->Count() != 1) return;
    auto first = passes->Item(1);
    first->RecircOption(0);
    first->SideStream(0);
    first->Conc_Ratio(0);
}

double ShownPassRecycle(model::cDREVSys& system, const std::shared_ptr<model::cSystemPass>& pass) {
    auto passes = system.Passes();
    if (passes->Count() >= 1 && passes->Item(1) == pass && runtime::PassRecycleSwitchedOnIn(system))
        return runtime::PassRecycleFlow(system);
    return pass->SideStream();
}

std::string RemovePassesAbove(const std::shared_ptr<model::cDREVSys>& system, std::int16_t count) {
    try {
        auto passes = system->Passes();
        const auto n = static_cast<std::int16_t>(passes->Count());
        // Callers keep at least one pass; a count below 1 would remove them all.
        if (count < 1 || count > n || n <= 1) return {};
        for (std::int16_t i = n; i > count; --i) passes->Remove(i);

        EndPassRecycleOfOnePass(*system);
        const auto m = passes->Count();
        if (m > 0) {
            const double permeate = passes->Item(m)->permeate_stream()->Flow()->Value();
            system->permeate_stream()->Flow()->Value(permeate);
            const double firstFeed = passes->Item(1)->feed_stream()->Flow()->Value();
            if (firstFeed > 0) system->Recovery(chk::div(permeate, firstFeed, "the system recovery"));
        }
        return {};
    } catch (const std::exception& error) {
        return failureText(error);
    }
}

}  // namespace drev::rules
