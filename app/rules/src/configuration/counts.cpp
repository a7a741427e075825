// The numbers of passes, stages, vessels and elements per vessel as the system tab sets
// them.
#include <limits>

#include "drev/base/error.h"
#include "drev/base/text.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/configuration/passes.h"
#include "drev/rules/configuration/stages.h"
#include "drev/rules/configuration/configuration_rules.h"
#include "drev/storage/element_assignment.h"
#include "drev/storage/formatting.h"
#include "drev/storage/pick_list.h"
#include "drev/storage/pass_names.h"
#include "drev/rules/form/entry_form_support.h"
#include "drev/storage/deep_copy.h"

namespace drev::rules {
namespace {

using storage::FormatByMagnitude;

// Gives an empty string when the stored name holds no text, so callers can hand the result to a
// list without testing it.
std::string passName(const std::shared_ptr<model::cSystemPass>& pass) {
    const model::Variant name = pass->Pass_Name();
    return name.isText() ? name.text() : std::string();
}

// Failures from adding or removing passes and stages are shown here under the tab's own title.
// Callers test the text first, as this shows even an empty one.
void showConfigurationFailure(const std::string& text) {
    prompts().message(text, MsgButtons::OK, MsgIcon::None, kConfigurationTitle);
}

// A count of vessels or elements as the data model holds it.
std::int16_t countOf(std::int32_t count, const char* what) {
    // Zero and negative counts are refused before the narrowing below, so a stage is not written
    // with fewer than one vessel or one element.
    if (count < 1)
        raise(err::InvalidArgument, std::string("A stage needs at least one ") + what + ".", "SystemTabRules");
    // The largest count accepted is 32767. A count of 32768 raises here instead of turning
    // negative in the cast.
    if (count > std::numeric_limits<std::int16_t>::max())
        raise(err::Overflow, std::string("Too many ") + what + "s for one stage.", "SystemTabRules");
    return static_cast<std::int16_t>(count);
}

}  // namespace

// Brings the current system to n passes and the tab's pass list and totals with it. An n below 1,
// or equal to the present count, changes nothing and only redraws the diagram.
void SystemTabRules::SetPassCount(std::int16_t n) {
    auto system = CurrentSystem();
    auto passes = system->Passes();
    const auto count = static_cast<std::int16_t>(passes->Count());
    std::int16_t current = view_.GetCurrentPassIndex();

    // The totals are read from the system at the time of the call, so this must run after the
    // passes have been added or removed. Recovery is held as a fraction and shown in percent: 0.75
    // appears as 75.
    auto showTotals = [&](std::int32_t passCount) {
        view_.ShowField(fldPassCount, std::to_string(passCount));
        view_.ShowField(fldSystemPermeateFlow, FormatByMagnitude(system->permeate_stream()->Flow()->Value()));
        view_.ShowField(fldSystemRecovery, FormatByMagnitude(system->Recovery() * 100));
    };
    // Does nothing when blending is already off. Otherwise the view's blend entry is cleared and
    // the stored blend flow set to 0.
    auto blendingOff = [&] {
        if (!system->BlendPermeate()) return;
        view_.ClearBlendingPermeate();
        system->BlendPermeateFlow()->Value(0);
    };

    if (n >= 1 && n < count) {
        // Blending ends before the removal is tried, so it stays off even when RemovePassesAbove
        // reports a failure.
        blendingOff();
        const std::string failure = RemovePassesAbove(system, n);
        if (!failure.empty()) {
            showConfigurationFailure(failure);
            view_.RefreshDiagram();
            return;
        }
        view_.FillPassList(passes);
        const auto left = static_cast<std::int16_t>(passes->Count());
        // The selection moves down to the last pass left if its own pass is gone: with pass 3
        // selected and two passes left, pass 2 becomes current. A selection below 1 stays as it
        // is.
        if (current > left) current = left;
        if (current >= 1) SetPickListText(view_.PassList(), passName(passes->Item(current)));
        showTotals(left);
        DesignChanged(*CurrentCase());
    } else if (n > count) {
        const std::string product = trim(PickListText(view_.ProductList()));
        blendingOff();
        std::string failure;
        // Ends when n passes exist or SetNumberOfPasses returns a text. Each call must therefore
        // either add a pass or report why it did not, or the loop would not finish.
        while (passes->Count() < n) {
            failure = SetNumberOfPasses(system, product);
            if (!failure.empty()) break;
        }
        // A text of blanks ends the loop above but counts as no failure here. The code below then
        // works with the number of passes reached, which is why it reads the count again instead
        // of using n.
        if (!trim(failure).empty()) {
            showConfigurationFailure(failure);
            view_.RefreshDiagram();
            return;
        }
        const auto reached = passes->Count();
        const std::string name = passName(passes->Item(reached));
        view_.PassList().addItem(name);
        showTotals(reached);
        SetPickListText(view_.PassList(), name);
        DesignChanged(*CurrentCase());
    }
    view_.RefreshDiagram();
}

// Adds stages to, or removes them from, the pass selected in the view. Without a selected pass
// nothing happens. Both branches leave their failure text to the shared message at the end, and
// the diagram is redrawn either way.
void SystemTabRules::SetStageCount(std::int16_t n) {
    const std::int16_t current = view_.GetCurrentPassIndex();
    if (current <= 0) return;
    auto pass = CurrentSystem()->Passes()->Item(current);
    auto stages = pass->Stages();
    const auto count = stages->Count();

    std::string failure;
    if (n > count) {
        const std::string product = trim(PickListText(view_.ProductList()));
        while (stages->Count() < n) {
            failure = AddStage(pass, product);
            if (!failure.empty()) break;
            // The stage recycle belongs to the first stage: a stage added takes none of the
            // stage it copies.
            auto added = stages->Item(stages->Count());
            if (added->ID() > 1) {
                added->RecircleFrom(0);
                added->RecircleRatio(0);
                // SetPassFlowSpec recalculates the recycle ratio of a stage with a recycle flow
                // above 0. With the flow at 0, the added stage keeps its ratio of 0 there.
                added->RecircleStream()->Flow()->Value(0);
            }
        }
        if (trim(failure).empty()) {
            const auto reached = stages->Count();
            const std::string name = stages->Item(reached)->Stage_Name();
            view_.StageList().addItem(name);
            view_.ShowField(fldStageCount, std::to_string(reached));
            storage::SelectComboItemByIndex(view_.StageList(), 0, name);
            UpdatePassFlux(pass, true);
        }
    } else {
        std::int16_t stage = view_.GetCurrentStageIndex();
        // An n equal to the present count also takes this branch, and the body runs once before
        // the count is tested. Each further round needs RemoveLastStage to have returned an empty
        // text.
        do {
            failure = RemoveLastStage(pass, n);
        } while (failure.empty() && stages->Count() > n);
        if (trim(failure).empty()) {
            const auto left = static_cast<std::int16_t>(stages->Count());
            // The selected stage was read before the removal and may no longer exist, so it is
            // limited to the last stage left before Item is called with it.
            if (stage > left) stage = left;
            view_.FillStageList(stages);
            if (stage >= 1) SetPickListText(view_.StageList(), stages->Item(stage)->Stage_Name());
            view_.ShowField(fldStageCount, std::to_string(left));
            UpdatePassFlux(pass, true);
        }
    }
    if (!trim(failure).empty()) showConfigurationFailure(failure);
    view_.RefreshDiagram();
}

// Pass and stage numbers are positions counted from 1. countOf raises before Num_PVs is written,
// so a refused count leaves the stage as it was.
void SystemTabRules::SetVesselCount(std::int32_t passNumber, std::int32_t stageNumber, std::int32_t vessels) {
    auto stage = CurrentSystem()->Passes()->Item(passNumber)->Stages()->Item(stageNumber);
    stage->Num_PVs(countOf(vessels, "pressure vessel"));
    // The field shows the elements of the whole stage: 6 vessels with 7 elements each give 42. The
    // product is formed in 32 bits because two valid 16-bit counts can exceed 32767.
    view_.ShowField(fldStageElements,
                    std::to_string(std::int32_t{stage->Num_PVs()} * stage->PressureVessels()->PV()->Num_Elements()));
}

void SystemTabRules::SetElementsPerVessel(std::int32_t passNumber, std::int32_t stageNumber, std::int32_t elements) {
    auto stage = CurrentSystem()->Passes()->Item(passNumber)->Stages()->Item(stageNumber);
    auto vessel = stage->PressureVessels()->PV();
    // Checked before anything is written: a count out of range raises while the vessel's number
    // and its element list still agree.
    const std::int16_t wanted = countOf(elements, "element");
    vessel->Num_Elements(wanted);
    auto list = vessel->Elements();
    const auto held = static_cast<std::int16_t>(list->Count());
    // Removal runs from the end, so the positions still to be removed do not shift. Elements 1 to
    // wanted keep their places and data.
    for (std::int16_t i = held; i > wanted; --i) list->Remove(i);
    // Runs only when elements are lacking. With 4 held and 6 wanted, i takes 1 and 2 and the new
    // elements get the IDs 5 and 6.
    for (std::int16_t i = 1; held + i <= wanted; ++i) {
        // The list's Element slot is emptied before it is read, to obtain a new object, and again
        // afterwards, so that the next round does not get the same one.
        list->Element(nullptr);
        auto element = list->Element();
        list->Element(nullptr);
        // Added elements copy the first one. In an empty vessel only the first round takes the
        // product from the tab; later rounds copy the element which that round added.
        if (list->Count() >= 1) {
            storage::CopyElement(list->Item(1), element, true);
        } else {
            // A vessel without elements: the first one is of the product the tab offers.
            element->ProdName(trim(PickListText(view_.ProductList())));
            storage::AssignElementData(element);
        }
        // Set after the copy, so the element has the number of its own position whatever
        // CopyElement wrote there.
        element->ID(static_cast<std::int16_t>(held + i));
        list->Add(element);
    }
    view_.ShowField(fldStageElements, std::to_string(std::int32_t{stage->Num_PVs()} * vessel->Num_Elements()));
}

// Makes the system hold maxPasses passes, but at least one: 0 or a negative number is taken as 1.
// Unlike SetPassCount it works on the system it is given and shows no message; a number beyond 16
// bits raises before any pass is touched.
void SystemTabRules::ApplyNumberOfPasses(const std::shared_ptr<model::cDREVSys>& system, std::int32_t maxPasses) {
    const std::int32_t target = maxPasses < 1 ? 1 : maxPasses;
    if (target > std::numeric_limits<std::int16_t>::max())
        raise(err::Overflow, "Too many passes for one system.", "ApplyNumberOfPasses");
    auto passes = system->Passes();
    const auto count = passes->Count();
    // Read before the passes change, because the settings saved at the end belong to the pass that
    // was selected on entry.
    const std::int16_t current = view_.GetCurrentPassIndex();

    for (auto i = count; i > target; --i) passes->Remove(i);
    EndPassRecycleOfOnePass(*system);
    if (target > count) {
        std::shared_ptr<model::cSystemPass> pattern;
        if (count >= 1) {
            // New passes are modelled on pass 1, or on the default system's first pass when this
            // system has none. Without either, a pass stays as SysPass gives it, apart from number
            // and name.
            pattern = passes->Item(1);
        } else if (DefaultSystem && DefaultSystem->Passes()->Count() >= 1) {
            pattern = DefaultSystem->Passes()->Item(1);
        }
        // Each added position gets a pass of its own, numbered and named for it: the flow
        // network and the calculation read a pass's number from its position.
        for (auto position = static_cast<std::int16_t>(count + 1); position <= target; ++position) {
            passes->SysPass(nullptr);
            auto pass = passes->SysPass();
            passes->SysPass(nullptr);
            if (pattern) storage::CopyPass(pattern, pass);
            // Number, ID and name follow CopyPass, as the copy would otherwise leave the pattern's
            // values in them.
            pass->ID(position);
            pass->PassNum(position);
            // Its own name, not one a pass of the system has.
            std::vector<std::string> inUse;
            // The names are collected anew in each round, so the name given to the pass added just
            // before counts as taken too.
            for (const auto& each : *passes) inUse.push_back(form::detail::variantText(each->Pass_Name()));
            pass->Pass_Name(model::Variant(storage::FreePassName(position, inUse)));
            passes->Add(pass);
        }
    }

    // The view's settings go to the pass with the number that was current on entry. If that pass
    // has been removed, no number matches and nothing is saved.
    if (view_.ChangeConfigurationChecked()) {
        for (const auto& pass : *passes) {
            if (pass->PassNum() == current) {
                view_.SavePassSettings(pass);
                break;
            }
        }
    }
}

}  // namespace drev::rules
