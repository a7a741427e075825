// What the flow diagram uses of the "Configuration" tab and of the unit captions, all in
// one place: the current pass and stage named in the tab's pick lists, selecting a pass or
// stage there, the configuration boxes that a click on the diagram moves the cursor into,
// and the unit captions of its tool tips. The controls named here belong to the tab and
// to the form's display units.
#include <string>

#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/entry/form/flow_diagram.h"

namespace drev::entry::form {

namespace {

const ControlId PassList{"cboPick", 6};
const ControlId StageList{"cboPick", 12};

// Leading and trailing blanks removed.
std::string trimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A pass name as the pick list shows it.
std::string nameText(const model::Variant& name) {
    if (name.isNumber()) return WriteNumberBare(name.number());
    return name.text();
}

}  // namespace

// The first pass whose name, trimmed, equals the pass list's text, trimmed, in any letter case.
std::int16_t FlowDiagram::currentPassIndex() const {
    const std::string key = trimBlanks(form_.state.text(PassList.name, PassList.index));
    auto passes = form_.currentCase()->System()->Passes();
    const auto count = passes->Count();
    for (std::int32_t k = 1; k <= count; ++k)
        if (equalsIgnoreCase(trimBlanks(nameText(passes->Item(k)->Pass_Name())), key)) return static_cast<std::int16_t>(k);
    return 0;
}

// The first stage of the current pass whose name matches the stage list's text; 0 without a current pass.
std::int16_t FlowDiagram::currentStageIndex() const {
    const std::int16_t pass = currentPassIndex();
    if (pass <= 0) return 0;
    const std::string key = trimBlanks(form_.state.text(StageList.name, StageList.index));
    auto stages = form_.currentCase()->System()->Passes()->Item(pass)->Stages();
    const auto count = stages->Count();
    for (std::int32_t k = 1; k <= count; ++k)
        if (equalsIgnoreCase(trimBlanks(stages->Item(k)->Stage_Name()), key)) return static_cast<std::int16_t>(k);
    return 0;
}

void FlowDiagram::selectPass(int pass) { form_.state.selectText(PassList, "Pass " + std::to_string(pass)); }

void FlowDiagram::selectStage(int stage) { form_.state.selectText(StageList, "Stage " + std::to_string(stage)); }

void FlowDiagram::focusConfigBox(int index) {
    const ControlId box{"txtSysCfg", index};
    const Control& c = form_.state.at(box);
    if (c.visible && c.enabled) form_.state.setFocus(box);
}

std::string FlowDiagram::flowUnitCaption() const { return form_.state.text("lblFlowUnit", 0); }

std::string FlowDiagram::pressureUnitCaption() const { return form_.state.text("lblPressureUnit", 1); }

}  // namespace drev::entry::form
