// Parts that every page of the entry form builds with: a widget named after its control,
// by which the dialog's binder finds and binds it, and a rule run from a widget, whose error
// the user sees in a message box as every error of a user action.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>

#include "drev/rules/form/form_state.h"
#include "drev/ui/form_binder.h"

namespace drev::gui {

template <class W>
W* named(W* widget, const char* name, int index = -1) {
    widget->setObjectName(gui::FormBinder::objectNameOf(rules::form::ControlId{name, index}));
    return widget;
}

// The object name of a named control's widget, from its tab's table.
inline QString objectNameOf(const rules::form::NamedControl& control) { return gui::FormBinder::objectNameOf(control); }


inline void guarded(QWidget* owner, const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        QMessageBox::critical(owner, QString(), QString::fromUtf8(e.what()));
    }
}

}  // namespace drev::gui
