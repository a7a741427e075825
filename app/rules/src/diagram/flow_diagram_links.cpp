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

}  // namespace

// The pass list's entry of the pass at that place, by the name the list shows it by (a
// pass need not be named "Pass n").
void FlowDiagram::selectPass(int pass) {
    const auto& names = form_.state.at(configuration_tab::PassList).items;
    const std::string name = pass >= 1 && static_cast<std::size_t>(pass) <= names.size()
                                 ? names[static_cast<std::size_t>(pass - 1)]
                                 : "Pass " + std::to_string(pass);
    setListText(form_.state, configuration_tab::PassList, name);
}

void FlowDiagram::selectStage(int stage) { setListText(form_.state, configuration_tab::StageList, "Stage " + std::to_string(stage)); }

void FlowDiagram::focusConfigBox(int index) { form_.links().focusConfigurationField(index); }

// Every flow caption shows the project's flow unit.
std::string FlowDiagram::flowUnitCaption() const { return form_.state.text(configuration_tab::PermeateFlowUnit); }

std::string FlowDiagram::pressureUnitCaption() const { return form_.state.text(configuration_tab::FeedPressureUnit); }

}  // namespace drev::rules::form
