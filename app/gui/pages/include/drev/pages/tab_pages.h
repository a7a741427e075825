#pragma once
// The pages of the entry form's tab control, each bound to its part of frmEntry. Each page
// names its widgets after the controls its part declares (FormBinder's rule: "txtSysCfg_3"
// is txtSysCfg(3)), so that the dialog's one binder binds them all.
#include <QWidget>

#include "drev/rules/form/entry_form.h"

namespace drev::gui {

QWidget* createConfigurationPage(rules::form::frmEntry& form, QWidget* parent);   // tab 0
QWidget* createScalingPage(rules::form::frmEntry& form, QWidget* parent);         // tab 1
QWidget* createFeedPage(rules::form::frmEntry& form, QWidget* parent);            // tab 2
QWidget* createProjectInfoPage(rules::form::frmEntry& form, QWidget* parent);     // tab 3

}  // namespace drev::gui
