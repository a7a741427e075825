#pragma once
// A control of a window by what it is: the control array and index it has in the form
// state (and in stored files), and the object name of the widget that stands for it, by
// which the widget binder finds it. Each tab keeps its controls in one table
// (feed_controls.h, scaling_controls.h, configuration_controls.h, case_controls.h; the flow
// diagram's in diagram_controls.h, the user-data window's in preferences_controls.h): code,
// tests and widgets name a control from there, never by its array index.
#include <string>
#include <string_view>

#include "drev/rules/form/form_state.h"

namespace drev::rules::form {

struct NamedControl {
    // The widget's object name is the binder's: the array name, "_" and the index; a single
    // control (no member of an array) has index -1 and its own name as object name.
    consteval NamedControl(std::string_view array, int index, std::string_view objectName)
        : array(array), index(index), objectName(objectName) {
        if (!bindsAs(array, index, objectName)) throw "the object name is not the binder's name of the control";
    }

    std::string_view array;        // txtSysCfg, cboPick, … (a single control's name)
    int index;                     // the member of the array (-1: a single control)
    std::string_view objectName;   // "txtSysCfg_3"

    ControlId id() const { return ControlId{std::string(array), index}; }
    operator ControlId() const { return id(); }   // NOLINT: a named control is its ControlId
    bool operator==(const NamedControl& other) const = default;
    bool operator==(const ControlId& other) const { return other.name == array && other.index == index; }

private:
    static constexpr bool bindsAs(std::string_view array, int index, std::string_view objectName) {
        if (index == -1) return objectName == array;
        if (index < 0 || objectName.size() < array.size() + 2) return false;
        if (objectName.substr(0, array.size()) != array || objectName[array.size()] != '_') return false;
        int read = 0;
        for (char c : objectName.substr(array.size() + 1)) {
            if (c < '0' || c > '9') return false;
            read = read * 10 + (c - '0');
        }
        return read == index;
    }
};

}  // namespace drev::rules::form
