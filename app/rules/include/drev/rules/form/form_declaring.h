#pragma once
// Declaring the controls of a part of the entry form: control-array members with their
// design captions, and the controls that another part owns and this part only writes or
// reads.
#include <initializer_list>

#include "drev/rules/form/form_state.h"

namespace drev::rules::form {

struct Caption {
    int index;
    const char* text;
};

// A control array's members with their design captions.
inline void declareCaptioned(FormState& state, const char* name, ControlKind kind,
                             std::initializer_list<Caption> members) {
    for (const Caption& member : members) {
        state.declareArray(name, kind, member.index, member.index);
        state.at(name, member.index).text = member.text;
    }
}

// Members of a control array that another part of the form owns and this part writes or
// reads: declared when missing, left as they are otherwise.
inline void declareMembers(FormState& state, const char* name, ControlKind kind, std::initializer_list<int> indexes) {
    for (int index : indexes)
        if (!state.has(ControlId{name, index})) state.declareArray(name, kind, index, index);
}

// A single control, declared when missing; its design caption when one is given.
inline Control& declareSingle(FormState& state, const char* name, ControlKind kind, const char* caption = nullptr) {
    if (!state.has(ControlId{name, -1})) state.declare(name, kind);
    Control& control = state.at(name);
    if (caption) control.text = caption;
    return control;
}

}  // namespace drev::rules::form
