// The side feed of a later pass on the tab: its dosing chemical and adjusted pH, and the
// degasification of the pass's feed (its option and value).
#include "drev/rules/configuration/side_feed_panel.h"

#include "drev/base/text.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/form/entry_form.h"
#include "drev/rules/form/pick_list_choice.h"
#include "drev/rules/settings/program_state.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"
#include "drev/rules/configuration/configuration_tab_support.h"
#include "drev/rules/checks/design_checks_support.h"

namespace drev::rules::form {
namespace {

using rules::detail::drevMain;   // the program's one data-access object
using storage::ReadNumber;
using systab::kSysCfgFields;
using systab::shownIn;

}  // namespace

SideFeedPanel::SideFeedPanel(SystemTab& tab, frmEntry& form) : SystemTabPanel(tab, form) {}

// Connects the chemical list and the three degasification options. Choosing an option first clears
// the other two and then applies the choice.
void SideFeedPanel::routeEvents() {
    onPick(form_, configuration_tab::SideFeedChemical, PickEffect::Edit,
           [this](const PickedEntry& entry) { SideFeedChemicalChosen(entry); });
    form_.onClick("OptDegas", [this](int index) {
        // An option is chosen when its value becomes 1; clearing the others is no choice.
        if (form_.state.at("OptDegas", index).value == 0) return;
        selectOption("OptDegas", index, 3);
        OptDegas_Click(index);
    });
}

// Makes numbered option controls exclusive by setting every index from 0 to `count` - 1 to zero,
// except the chosen one.
void SideFeedPanel::selectOption(const std::string& name, int index, int count) {
    for (int other = 0; other < count; ++other)
        if (other != index) form_.state.setValue(ControlId{name, other}, 0);
}

// ---------------------------------------------------------------- dosing chemical and pH

void SideFeedPanel::SideFeedChemicalChosen(const PickedEntry& chosen) {
    // The chemical is stored only for passes after the first. In pass 1 the choice does no more
    // than set the unit of the dosing amount and refresh the diagram.
    const std::string& name = chosen.name;
    const std::int16_t p = GetCurrentPassIndex();
    auto item = currentCase();
    if (p > 0) {
        auto side = item->System()->Passes()->Item(p)->SideFeed();
        // The dosing amount takes the unit of the feed's TDS, so both are given in the same
        // concentration unit.
        side->Dosing_Amt()->Unit(item->WaterFed()->TDS()->Unit());
        if (p > 1) {
            side->Dosing_Chem()->RName(name);
            // A degasifier is chosen from the same list but has no pH to reach, so the pH field
            // and its caption are hidden.
            if (equalsIgnoreCase(name, "DEGASIFIER")) {
                show("txtSysCfg", fldAdjustedPH, false);
                show(configuration_tab::AdjustedPHCaption, false);
                RefreshDiagram();
                return;
            }
            show(configuration_tab::AdjustedPHCaption, true);
            show("txtSysCfg", fldAdjustedPH, true);
            if (name != form_.NoneText) {
                // The list gives only a name, so the ID is looked up in the dosing chemical list.
                side->Dosing_Chem()->ID(drevMain().GetDescID(storage::state().DosingChemList, name));
            } else {
                // Choosing no chemical also clears the pH, name, ID and amount, so that no remains
                // of an earlier dosing stay in the case.
                writeField(fldAdjustedPH, form_.NoneText);
                side->pH(0);
                side->Dosing_Chem()->RName("");
                side->Dosing_Chem()->ID(0);
                side->Dosing_Amt()->Value(0);
            }
        }
    }
    RefreshDiagram();
}

// Temperature and blend flow are handed to their own handlers. Of the rest, the adjusted pH has
// its own branch and any other index is treated as the degasification value. The result is true on
// every path, even when the entry was rejected and cleared.
bool SideFeedPanel::sideFeedFieldLeft(int index) {
    switch (index) {
    case fldTemperature:
        tab_.temperatureLeft();
        return true;
    case fldBlendFlow:
        tab_.recycle().blendFlowLeft();
        return true;
    default:
        break;
    }
    const std::int16_t p = GetCurrentPassIndex();
    // With no pass shown there is no side feed to write to.
    if (p <= 0) return true;
    auto side = currentCase()->System()->Passes()->Item(p)->SideFeed();
    const std::string text = fieldText(index);
    const auto value = ReadNumber(text);
    if (index == fldAdjustedPH) {
        const bool noChemical = listText(configuration_tab::SideFeedChemical) == form_.NoneText;
        // Does the same clearing as choosing no chemical, and also puts the list back to that
        // entry so that the list and the case agree.
        auto clearDosing = [&] {
            writeField(fldAdjustedPH, form_.NoneText);
            side->pH(0);
            side->Dosing_Chem()->RName("");
            side->Dosing_Chem()->ID(0);
            side->Dosing_Amt()->Value(0);
            chooseEntry(configuration_tab::SideFeedChemical, form_.NoneText);
        };
        const auto pH = storage::ReadField(kSysCfgFields, fldAdjustedPH, text);
        // A pH needs a chemical to reach it, so the dosing is cleared when none is chosen, and
        // also when the pH is not accepted. Only the first case shows the message here.
        if (noChemical || !pH.accepted()) {
            if (noChemical) prompts().message(kDosingChemicalFirstText);
            clearDosing();
        } else if (pH.value != side->pH()) {
            side->pH(pH.value);
        }
        RefreshDiagram();
        return true;
    }
    // The degasification value: a percentage of carbon removed (option 1), else a CO2
    // partial pressure in atm.
    if (value) {
        // The field keeps the number in the form the user typed it, while the case holds a
        // fraction for option 1: 85 is shown and 0.85 is stored. With option 2, 0.001 is stored
        // unchanged.
        writeField(index, shownIn(fldDegasification, *value));
        side->DegasData(side->DegasOption() == 1 ? *value / 100 : *value);
    } else {
        side->DegasData(0);
        writeField(index, form_.NoneText);
    }
    return true;
}

// ---------------------------------------------------------------- degasification

void SideFeedPanel::OptDegas_Click(int Index) {
    // Index 0 means no degasification and hides the value field. Indexes 1 and 2 show it with the
    // tip that fits its meaning.
    asEdit([&] {
        const std::int16_t p = GetCurrentPassIndex();
        std::shared_ptr<model::cSideFeed> side;
        // Without a pass `side` stays null: the controls still follow the option, but nothing is
        // stored.
        if (p > 0) side = currentCase()->System()->Passes()->Item(p)->SideFeed();
        if (Index == 0) {
            show("txtSysCfg", fldDegasification, false);
        } else if (Index == 1 || Index == 2) {
            show("txtSysCfg", fldDegasification, true);
            // The old value means something else under a new option: 0.85 stored as a fraction
            // would be read as 0.85 atm. Showing the same option again keeps the value.
            if (side && side->DegasOption() != Index) {
                writeField(fldDegasification, form_.NoneText);
                side->DegasData(0);
            }
            form_.state.setToolTip(ControlId{"txtSysCfg", fldDegasification},
                                   Index == 1 ? kDegasPercentTip : kDegasPressureTip);
        }
        // Must come after the comparison above, which needs the previous option to notice a
        // change.
        if (side) side->DegasOption(static_cast<std::int16_t>(Index));
        RefreshDiagram();
    });
}

void SideFeedPanel::ShowDegasControls(bool shown) {
    FormState& state = form_.state;
    show(configuration_tab::SideFeedChemicalCaption, shown);
    show(configuration_tab::AdjustedPHCaption, shown);
    show("txtSysCfg", fldAdjustedPH, shown);
    show(configuration_tab::SideFeedChemical, shown);
    // The value field has a second condition: it stays hidden while no degasification is selected,
    // even when the other controls are shown.
    show("txtSysCfg", fldDegasification, state.at(configuration_tab::NoDegasification).value != 0 ? false : shown);
    for (const NamedControl& option : configuration_tab::DegasOptions) show(option, shown);
}

}  // namespace drev::rules::form
