// What the flow diagram uses of the "Configuration" tab and of the unit captions, all in
// one place: the current pass and stage named in the tab's pick lists, selecting a pass or
// stage there (the tab's pick-list handling then shows it), the configuration boxes that a
// click on the diagram moves the cursor into, and the unit captions of its tool tips.
#include <cstddef>
#include <string>

#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/diagram/flow_diagram.h"

namespace drev::rules::form {

std::int16_t FlowDiagram::currentPassIndex() const { return form_.links().currentPassIndex(); }

std::int16_t FlowDiagram::currentStageIndex() const { return form_.links().currentStageIndex(); }

namespace {

// Sets a pick list's text to one of its entries: the entry is chosen (the list's click
// handling runs) unless it is chosen already; a text that no entry has raises error 383.
void setListText(FormState& state, const ControlId& list, const std::string& text) {
    const Control& control = state.at(list);
    if (control.listIndex >= 0 && static_cast<std::size_t>(control.listIndex) < control.items.size() &&
        control.items[static_cast<std::size_t>(control.listIndex)] == text)
        return;
    state.selectText(list, text);
}

// Chooses the entry at that place of a pass or stage list, by the name the list shows it by
// (a pass or stage need not be named "Pass n" or "Stage n", and a name may be another
// place's default): the entry at `position`, or the default name where the list is shorter.
void selectEntryAt(FormState& state, const ControlId& list, int position, const std::string& defaultName) {
    const auto& names = state.at(list).items;
    const std::string name = position >= 1 && static_cast<std::size_t>(position) <= names.size()
                                 ? names[static_cast<std::size_t>(position - 1)]
                                 : defaultName;
    setListText(state, list, name);
}

}  // namespace

void FlowDiagram::selectPass(int pass) {
    selectEntryAt(form_.state, configuration_tab::PassList, pass, "Pass " + std::to_string(pass));
}

void FlowDiagram::selectStage(int stage) {
    selectEntryAt(form_.state, configuration_tab::StageList, stage, "Stage " + std::to_string(stage));
}

void FlowDiagram::focusConfigBox(int index) { form_.links().focusConfigurationField(index); }

// Every flow caption shows the project's flow unit.
std::string FlowDiagram::flowUnitCaption() const { return form_.state.text(configuration_tab::PermeateFlowUnit); }

std::string FlowDiagram::pressureUnitCaption() const { return form_.state.text(configuration_tab::FeedPressureUnit); }

}  // namespace drev::rules::form
