// The passes of the system on the tab: the pass-count arrows, and the fields of the pass
// shown (its flows, recovery and average flux, the pass count, fouling factor, pass
// recycle and concentration ratio), with the recovery's range and how a refused flow is
// put back.
#include "drev/rules/configuration/passes_panel.h"

#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/checks/pass_flux.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/configuration/configuration_tab_support.h"
#include "drev/rules/configuration/passes.h"
#include "drev/runtime/network_parts.h"

namespace drev::rules::form {

using storage::ReadNumber;
using systab::kSysCfgFields;
using systab::shownIn;

// Turns the text of the pass fields into changes of the current case's system, and rewrites a
// field whose entry is refused. passFieldLeft is the centre: a new pass count goes to the tab,
// flows, recovery and flux go through the rules, which answer whether they took the value, and the
// other fields are stored on the pass. A refused flow, recovery or flux leaves restorePassFlow to
// redraw the field from the pass. PassCountStep changes only the text of the count; the system
// follows when passFieldLeft handles that field.
PassesPanel::PassesPanel(SystemTab& tab, frmEntry& form) : SystemTabPanel(tab, form) {}

// ---------------------------------------------------------------- the pass count

void PassesPanel::PassCountStep(int delta) {
    asEdit([&] {
        // The step starts from the number in the field, so steps add up before the system follows:
        // with 2 passes and 3 in the field, a step of 1 gives 4. Unreadable text falls back to the
        // system's count.
        const auto shown = ReadNumber(fieldText(fldPassCount));
        const int count = shown ? ToInteger16(*shown) : currentCase()->System()->Passes()->Count();
        const int wanted = count + delta;
        if (wanted < 1) return;
        form_.state.setText("txtSysCfg", fldPassCount, std::to_string(wanted));
    });
}

// ---------------------------------------------------------------- pass fields

bool PassesPanel::IsPassEntryOutOfRange(std::int32_t passNumber) {
    // Reads the field itself, in percent, so it must run before the field is rewritten. Unreadable
    // text counts as 0 and is out of range.
    const auto value = ReadNumber(fieldText(fldRecovery));
    const double recovery = value ? *value : 0.0;
    if (recovery <= 0) return true;
    if (recovery <= 100) return false;
    // Above 100 % is refused for the last pass or an only pass: of three passes, 120 is accepted
    // for passes 1 and 2 but not for 3.
    const auto count = currentCase()->System()->Passes()->Count();
    return count <= 1 || passNumber == count;
}

void PassesPanel::restorePassFlow(int index, const std::shared_ptr<model::cSystemPass>& pass) {
    switch (index) {
    case fldPermeateFlow:
        writeField(index, shownIn(fldPermeateFlow, pass->permeate_stream()->Flow()->Value()));
        break;
    case fldFeedFlow:
        writeField(index, shownIn(fldFeedFlow, pass->feed_stream()->Flow()->Value()));
        break;
    case fldRecovery:
        // The pass holds recovery as a fraction, the field shows percent: 0.75 is written as 75.
        writeField(index, shownIn(fldRecovery, pass->Recovery() * 100));
        break;
    // The flux is worked out again from permeate flow and total area, so the area must be up to
    // date before this is called.
    case fldAverageFlux: {
        std::string unit;
        const auto unitSet = static_cast<std::int16_t>(form_.CurrentProject->Unit()->ID());
        // Put back by its size.
        writeField(index, storage::FormatByMagnitude(CalcAverageFlux(unitSet, pass->permeate_stream()->Flow()->Value(),
                                                                     pass->TotalArea()->Value(), unit)));
        break;
    }
    default:
        break;
    }
}

// Returns true on every path: a refused entry shows in the rewritten field, not in the result.
bool PassesPanel::passFieldLeft(int index) {
    const std::string text = trim(fieldText(index));
    const auto value = ReadNumber(text);
    auto system = currentCase()->System();

    if (index == fldPassCount) {
        if (!value) return true;
        const std::int16_t n = ToInteger16(*value);
        if (system->Passes()->Count() != n) tab_.SetPassCount(n);
        return true;
    }

    const std::int16_t p = GetCurrentPassIndex();
    if (p <= 0) return true;   // no pass shown: nothing to check against
    auto pass = system->Passes()->Item(p);

    switch (index) {
    case fldPermeateFlow:
    case fldFeedFlow: {
        const auto flow = storage::ReadField(kSysCfgFields, static_cast<SysCfgField>(index), text);
        // Text that is no number is put back silently; a number the field does not accept also
        // brings a message.
        if (!flow.isNumber()) {
            restorePassFlow(index, pass);
        } else if (!flow.accepted()) {
            prompts().message(index == fldPermeateFlow ? kPermeateFlowPositiveText : kFeedFlowPositiveText);
            restorePassFlow(index, pass);
        } else if (!rules().SetPassFlowSpec(p, flow.value, index == fldPermeateFlow ? pfPermeateFlow : pfFeedFlow)) {
            restorePassFlow(index, pass);
        }
        break;
    }
    case fldRecovery: {
        // Tested before the range, since unreadable text would otherwise count as 0 and bring the
        // range message.
        if (!value) {
            restorePassFlow(index, pass);
        } else if (IsPassEntryOutOfRange(p)) {
            prompts().message(kRecoveryRangeText);
            restorePassFlow(index, pass);
        } else if (!rules().SetPassFlowSpec(p, *value / 100, pfRecovery)) {
            restorePassFlow(index, pass);
        }
        break;
    }
    case fldAverageFlux: {
        // ApplyPassFlux updates the area too, but it is not reached when the text is unreadable,
        // and restorePassFlow still needs the area then.
        UpdatePassTotalArea(pass, static_cast<std::int16_t>(form_.CurrentProject->Unit()->ID()));
        if (!value || !rules().ApplyPassFlux(p, *value)) restorePassFlow(index, pass);
        break;
    }
    case fldFoulingFactor:
        // An accepted factor goes to the pass and to all its membranes; otherwise the pass's own
        // factor is shown again.
        if (const auto factor = storage::ReadField(kSysCfgFields, fldFoulingFactor, text); factor.accepted()) {
            SystemTabRules::SetPassFoulingFactor(pass, factor.value);
        } else {
            writeField(index, storage::ShowPlainNumber(pass->fouling_factor()));
        }
        break;
    case fldPassRecycle: {
        if (!value) {
            // A blank field stays blank and the stored recycle is kept; other unreadable text
            // gives way to the recycle in force.
            if (!text.empty()) writeField(index, storage::ShowPlainNumber(ShownPassRecycle(*currentCase()->System(), pass)));
            RefreshDiagram();
            break;
        }
        const double most = rules().CalcMaxPassRecycle();
        double recycle = *value;
        // An entry above the limit is cut to it: with a limit of 20, 25 becomes 20 in the field
        // and on the pass. With a limit of 0, a positive entry becomes 0 and so switches the
        // recycle off below.
        if (recycle <= most) {
            EnableMaxPassRecycle(true);
        } else {
            recycle = most;
            writeField(index, shownIn(fldPassRecycle, most));
            EnableMaxPassRecycle(false);
        }
        pass->SideStream(recycle);
        if (recycle <= 0) {
            pass->RecircOption(0);
            // The box follows the recycle of pass 1 only; another pass changes its own option and
            // leaves the box alone.
            if (p == 1) form_.state.setValue(configuration_tab::PassRecycleBox, 0);
            tab_.recycle().UpdatePassRecycle(false, p);
        } else {
            pass->RecircOption(runtime::PassRecycleSwitchedOn);
            if (p == 1) form_.state.setValue(configuration_tab::PassRecycleBox, 1);
            tab_.recycle().UpdatePassRecycle(true, p);
        }
        const double feed = pass->feed_stream()->Flow()->Value();
        // The ratio is recycle over feed, so 20 on a feed of 100 gives 0.2. Without a feed the old
        // ratio stays, which avoids dividing by zero.
        if (p == 1 && feed > 0) {
            pass->Conc_Ratio(pass->SideStream() / feed);
            writeField(fldConcRatio, storage::FormatByMagnitude(pass->Conc_Ratio()));
        }
        RefreshDiagram();
        break;
    }
    case fldConcRatio:
        if (const auto ratio = storage::ReadField(kSysCfgFields, fldConcRatio, text); ratio.accepted()) {
            if (pass->Conc_Ratio() != ratio.value) pass->Conc_Ratio(ratio.value);
        } else {
            // Unlike the flows, an entry not accepted is not put back: the ratio is cleared to 0
            // and the field shows the none text.
            writeField(index, form_.NoneText);
            pass->Conc_Ratio(0);
        }
        break;
    default:
        break;
    }
    return true;
}

}  // namespace drev::rules::form
